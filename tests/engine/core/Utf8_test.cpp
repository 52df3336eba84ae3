/*
 * Runs tables of input and expected output through the UTF-8 helpers for trimming, changing case,
 * decoding and encoding. The rule that runs through them is how bad bytes are treated: trimming
 * and case mapping pass them on unchanged, decoding turns them into U+FFFD, and encoding yields
 * valid text for any number.
 */
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

namespace utf8 = engine::utf8;

// Only the ends are trimmed: in the case with "x y" the space in the middle stays.
TEST(Utf8, TrimRemovesUnicodeWhiteSpaceOnly) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"\u00a0 \u00e9 \t", "\u00e9"},
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"\u3000\u2003x y\u2028\u2029\u0085", "x y"},
        {"\u200bx\ufeff", "\u200bx\ufeff"},  // zero-width space and BOM are not white space
        {"  \u0e19\u0e49\u0e33  ", "\u0e19\u0e49\u0e33"},
        {" \xff ", "\xff"},  // an invalid byte is content, not space
    };
    for (const auto& c : cases) EXPECT_EQ(utf8::trim(c.in), c.out) << c.in;
}

TEST(Utf8, CaseMappingPerCodePoint) {
    const struct {
        std::string lower, upper;
    } pairs[] = {
        {"\u00f1and\u00fa", "\u00d1AND\u00da"},                                            // ñandú
        {"\u043f\u0440\u0438\u0432\u0435\u0442", "\u041f\u0420\u0418\u0412\u0415\u0422"},  // привет
        {"\u03b1\u03b2\u03b3 \u00e0\u00e7", "\u0391\u0392\u0393 \u00c0\u00c7"},
        {"abc 123 \u0e19\u0e49\u0e33", "ABC 123 \u0e19\u0e49\u0e33"},  // Thai has no case
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(utf8::toUpper(p.lower), p.upper);
        EXPECT_EQ(utf8::toLower(p.upper), p.lower);
    }
    // Simple mapping: one code point in, one out, so ß stays and İ lowers to a plain i.
    EXPECT_EQ(utf8::toUpper("stra\u00dfe"), "STRA\u00dfE");
    EXPECT_EQ(utf8::toLower("\u0130"), "i");
    // The invalid byte passes through unchanged and does not stop the letters on either side from
    // being mapped.
    EXPECT_EQ(utf8::toUpper("x\xffy"), "X\xffY");
}

// When the first position holds a digit or an invalid byte, nothing changes; the function does not
// look further for a letter to raise.
TEST(Utf8, UpperFirstTouchesOnlyTheFirstCodePoint) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"\u00e9lan", "\u00c9lan"},
        {"\u00e9LAN \u00e9", "\u00c9LAN \u00e9"},
        {"\u044f\u0437", "\u042f\u0437"},
        {"", ""},
        {"1abc", "1abc"},
        {"\xffxyz", "\xffxyz"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8::upperFirst(c.in), c.out) << c.in;
}

TEST(Utf8, DecodeValidateAndCount) {
    // Stands for each byte that cannot be decoded, so a truncated three-byte sequence of which two
    // bytes are left gives two of them, not one.
    constexpr char32_t R = 0xFFFD;
    // The case with a null byte gives its length, because a string built from the bare literal
    // would end at the null.
    const struct {
        std::string in;
        bool valid;
        std::vector<char32_t> cps;
    } cases[] = {
        {"", true, {}},
        {"a\u00e9\u20ac\U0001D11E", true, {'a', 0xE9, 0x20AC, 0x1D11E}},
        {std::string("a\0b", 3), true, {'a', 0, 'b'}},
        {"x\xffy", false, {'x', R, 'y'}},
        {"\xc0\xaf", false, {R, R}},                // overlong '/'
        {"\xed\xa0\x80", false, {R, R, R}},         // encoded surrogate
        {"\xe2\x82", false, {R, R}},                // truncated euro sign
        {"\xf4\x90\x80\x80", false, {R, R, R, R}},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::isValid(c.in), c.valid) << c.in;
        EXPECT_EQ(utf8::decode(c.in), c.cps) << c.in;
        // Length counts code points, not bytes: the second case takes 1 + 2 + 3 + 4 = 10 bytes but
        // has length 4.
        EXPECT_EQ(utf8::length(c.in), c.cps.size()) << c.in;
    }
}

TEST(Utf8, Encode) {
    // A surrogate such as 0xD800 and numbers above 0x10FFFF have no UTF-8 form, so the replacement
    // character is written for them.
    const struct {
        char32_t cp;
        std::string out;
    } cases[] = {
        {'A', "A"},         {0xE9, "\u00e9"},     {0x20AC, "\u20ac"},     {0x1D11E, "\U0001D11E"},
        {0xD800, "\ufffd"}, {0x110000, "\ufffd"}, {0xFFFFFFFF, "\ufffd"},
    };
    for (const auto& c : cases) {
        // The cast makes the failure message show a number, as C++20 does not print a char32_t to
        // a narrow stream.
        EXPECT_EQ(utf8::encode(c.cp), c.out) << static_cast<uint32_t>(c.cp);
        EXPECT_TRUE(utf8::isValid(utf8::encode(c.cp)));
    }
}
