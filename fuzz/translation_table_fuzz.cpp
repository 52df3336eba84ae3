// The translation table: any text, read for a language of the header or one it lacks.
#include <cstdint>
#include <string>
#include <string_view>

#include "i18n/Idioma.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* code : {"en", "th", "zz"}) {
        Idioma::resetTranslations();
        Idioma::loadTable(text, code);
    }
    Idioma::resetTranslations();
    return 0;
}
