/*
 * Checks the rules for notice text, links and image headers with plain calls, without an engine or
 * a network. The tests walk tables of inputs and expected results, so a new case is usually a new
 * row. Together they cover the poll address, the answer cut into fields, and the vetting of links
 * and images before use.
 */
#include "online/NoticeFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Fields = std::vector<std::string>;

// The cut goes by position: two characters come off each end, whatever they are. So xx,,yy leaves
// two commas and an HTML error page comes back as one field, while a body of two characters gives
// no field at all.
TEST(NoticeFormat, TheAnswerIsCutAtItsEndsAndSplitAtQuoteCommaQuoteOnly) {
    const struct {
        const char* body;
        Fields fields;
    } cases[] = {
        {R"(["12","1","com.x.y","Update now","",""])", {"12", "1", "com.x.y", "Update now", "", ""}},
        {R"(["1","2"])", {"1", "2"}},
        {"[]", {}},
        {"[\"", {}},
        {"[\"\"]", {""}},
        {R"(["a"])", {"a"}},
        // Not JSON: escapes stay as written, blanks after commas keep the value whole, a value holding
        // "," is split in two.
        {R"(["a\"b","c\nd"])", {R"(a\"b)", R"(c\nd)"}},
        {R"(["a", "b"])", {R"(a", "b)"}},
        {R"(["x","y","z"])", {"x", "y", "z"}},
        {R"(["one","two","3","fo","ur"])", {"one", "two", "3", "fo", "ur"}},
        {R"(xx,,yy)", {",,"}},
        {"<html><body>502</body></html>", {"tml><body>502</body></htm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(notice::JSonToArray(c.body), c.fields);
    }
}

// Whole addresses are compared, so the order of the keys counts too. An empty last id still sends
// its key, the language goes out twice, and version 1.2.10 becomes 1210.
TEST(NoticeFormat, ThePollPercentEncodesEveryValueAndDropsTheVersionsDots) {
    EXPECT_EQ(
        notice::pollUrl("https://n.example.org/notification", "com.zorvan.lumetto", "Android", "es", "", "1.2.10"),
        "https://n.example.org/notification?package=com.zorvan.lumetto&platform=Android&language=es"
        "&lastDialogId=&version=1210&lang=es");
    EXPECT_EQ(notice::pollUrl("http://h/n", "p", "NO", "en", "41", "2.0"),
              "http://h/n?package=p&platform=NO&language=en&lastDialogId=41&version=20&lang=en");
    // A server-chosen id cannot add or change query keys.
    EXPECT_EQ(notice::pollUrl("http://h/n", "p", "IPhonePlayer", "en", "7&package=evil#x y", "1.0"),
              "http://h/n?package=p&platform=IPhonePlayer&language=en&lastDialogId=7%26package%3Devil%23x%20y"
              "&version=10&lang=en");
    const struct {
        std::string in, out;
    } cases[] = {{"AZaz09-._~", "AZaz09-._~"}, {"a b", "a%20b"}, {"ü", "%C3%BC"}, {"%", "%25"},
                 {"/?=&+", "%2F%3F%3D%26%2B"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(notice::percentEncode(c.in), c.out) << c.in;
}

// The scheme is matched in either case and something must follow it; a blank or line break refuses
// the link, in front or inside.
TEST(NoticeFormat, OnlyHttpAndHttpsLinksMayBeOpened) {
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://zorvan.example.org/live", true},
        {"http://zorvan.example.org", true},
        {"HTTPS://X.ORG/A", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"intent://x", false},
        {"", false},
        {"zorvan.example.org", false},
        {"https://a.org/x y", false},
        {"https://a.org/\n--help", false},
        {" https://a.org", false},
    };
    for (const auto& c : cases) EXPECT_EQ(notice::isWebLink(c.url), c.ok) << c.url;
}

namespace {

// A PNG stores its sides most significant byte first, so a width of 300 (0x12C) is written as 00
// 00 01 2C.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

// SOI, an APP0 segment, then a baseline frame header.
std::vector<uint8_t> jpegHeader(uint16_t w, uint16_t h) {
    std::vector<uint8_t> b = {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    // A JPEG frame header holds the height before the width. The bytes stop after the component
    // count, so the size must be readable without the rest of the segment.
    b.insert(b.end(), {0xff, 0xc0, 0, 17, 8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 3});
    return b;
}

}  // namespace

// A side of 4096 passes and 4097 is refused, even beside a side of 10. 0x10010 is 65552, whose low
// 16 bits are just 16, so a reader that dropped the upper half would let it through.
TEST(NoticeFormat, AnImageIsRefusedBeforeDecodingWhenItsHeaderClaimsTooMuch) {
    const struct {
        const char* name;
        std::vector<uint8_t> data;
        bool refused;
    } cases[] = {
        {"small PNG", pngHeader(300, 200), false},
        {"PNG at the limit", pngHeader(4096, 4096), false},
        {"PNG 60000 x 60000", pngHeader(60000, 60000), true},
        {"PNG whose 16-bit halves look small", pngHeader(0x10010, 0x10010), true},
        {"PNG one side over", pngHeader(10, 4097), true},
        {"PNG of no pixels", pngHeader(0, 10), true},
        {"small JPEG", jpegHeader(640, 480), false},
        {"JPEG 60000 x 60000", jpegHeader(60000, 60000), true},
        {"cut-short JPEG", {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J'}, true},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, true},
        {"text", {'h', 'e', 'l', 'l', 'o'}, true},
        {"nothing", {}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!notice::refuseImage(c.data.data(), c.data.size()).empty(), c.refused) << c.name;

    // The header claims a small picture and resize only appends zeros, so the one byte too many is
    // the sole ground for refusal.
    std::vector<uint8_t> huge = pngHeader(100, 100);
    huge.resize(notice::kMaxImageBytes + 1);
    EXPECT_NE(notice::refuseImage(huge.data(), huge.size()).find("over the limit"), std::string::npos);
    // Both temporary vectors live until the end of this statement and hold equal bytes, so the
    // pointer of one fits the length of the other.
    auto size = notice::headerSize(jpegHeader(640, 480).data(), jpegHeader(640, 480).size());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 640u);
    EXPECT_EQ(size->height, 480u);
}
