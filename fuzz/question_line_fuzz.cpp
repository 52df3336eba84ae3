// The question record and line: a stored row (difficulty;question;answer;wrong, the first two
// enciphered) deciphered and shuffled, and a stored line split as the game screen reads it.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/StringUtil.h"
#include "game/preguntes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::log::setSink([](engine::log::Level, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto f = StringUtil::split(text, ';');
    f.resize(std::max<size_t>(f.size(), 4));
    int32_t n = 0;
    StringUtil::parseInt(f[0], n);
    try {
        preguntes record(n, f[1], f[2], f[3]);
        record.shufleQuestion();
        (void)record.shufledQuestion();
    } catch (const std::exception&) {
        // a row that does not decipher: the draw logs it and keeps the line before
    }
    // The line as the game screen reads it.
    auto line = StringUtil::split(text, ';');
    int32_t right = 0;
    if (line.size() >= 5 && StringUtil::parseInt(line[4], right)) (void)StringUtil::firtsCapital(line[1]);
    return 0;
}
