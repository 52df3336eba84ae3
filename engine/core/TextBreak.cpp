#include "engine/core/TextBreak.h"

#include <thai/thwbrk.h>

namespace engine::text {

bool isThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }
bool isCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0x200C || c == 0x200D;
}

namespace {

bool isThaiMark(char32_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E); }
// Vowels written after their consonant, and the repetition and abbreviation signs: never start a line.
bool isThaiTrailing(char32_t c) {
    return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 || c == 0x0E46 || c == 0x0E2F;
}
// Vowels written before their consonant: never end a line.
bool isThaiLeading(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }

// Thai is written without spaces between words: a line may break between two Thai clusters.
bool thaiBreakBefore(const std::u32string& cps, size_t i) {
    return isThai(cps[i]) && isThai(cps[i - 1]) && clusterBoundary(cps, i);
}

}  // namespace

bool clusterBoundary(const std::u32string& cps, size_t i) {
    const char32_t c = cps[i];
    return !isCombining(c) && !isThaiMark(c) && !isThaiTrailing(c) && !isThaiLeading(cps[i - 1]);
}

namespace {

// The dictionary is large: it is read on the first Thai text, not at start-up.
ThBrk* thaiDictionary() {
    static ThBrk* dictionary = th_brk_new(nullptr);
    return dictionary;
}

}  // namespace

std::vector<char> thaiBreaks(const std::u32string& cps, size_t b, size_t e) {
    std::vector<char> out(e - b + 1, 0);
    for (size_t i = b; i < e;) {
        if (!isThai(cps[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < e && (isThai(cps[j]) || isCombining(cps[j]))) ++j;
        std::vector<thwchar_t> run(cps.begin() + long(i), cps.begin() + long(j));
        run.push_back(0);
        std::vector<int> pos(j - i + 1);
        ThBrk* dictionary = thaiDictionary();
        int n = dictionary ? th_brk_wc_find_breaks(dictionary, run.data(), pos.data(), pos.size()) : -1;
        if (n < 0)
            for (size_t k = i + 1; k < j; ++k) out[k - b] = thaiBreakBefore(cps, k);
        else
            for (int k = 0; k < n; ++k)
                if (pos[size_t(k)] > 0 && size_t(pos[size_t(k)]) < j - i) out[i + size_t(pos[size_t(k)]) - b] = 1;
        i = j;
    }
    return out;
}

}  // namespace engine::text
