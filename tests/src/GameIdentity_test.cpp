#include "common/GameIdentity.h"

#include <gtest/gtest.h>

#include "BuildConfig.h"
#include "support/EngineFixture.h"

namespace {

// Every engine of the game's tests carries the game's identity, as the player's does.
[[maybe_unused]] const bool kIdentityInstalled = [] {
    EngineFixture::prepareServices() = [](engine::Services& s) { s.identity = gameIdentity(); };
    return true;
}();

using GameIdentityTest = EngineFixture;

TEST_F(GameIdentityTest, TheEngineCarriesTheIdentityTheBuildGives) {
    const engine::AppIdentity& id = eng->services().identity;
    EXPECT_EQ(id.packageName, LUMETTO_PACKAGE_NAME);
    EXPECT_EQ(id.productName, LUMETTO_PRODUCT_NAME);
    EXPECT_EQ(id.version, LUMETTO_VERSION);
    EXPECT_EQ(id.company, LUMETTO_COMPANY);
    EXPECT_FALSE(id.packageName.empty());
}

}  // namespace
