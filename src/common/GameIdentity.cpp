#include "common/GameIdentity.h"

#include "BuildConfig.h"

// Fills a fresh identity on each call from macros fixed at compile time.
engine::AppIdentity gameIdentity() {
    engine::AppIdentity id;
    id.packageName = LUMETTO_PACKAGE_NAME;
    id.productName = LUMETTO_PRODUCT_NAME;
    id.version = LUMETTO_VERSION;
    id.company = LUMETTO_COMPANY;
    return id;
}
