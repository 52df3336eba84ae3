// The text layout on its own: a fixed-advance measure stands in for the fonts.
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"

namespace engine::text {
namespace {

// Every code point px / 2 wide; counts the code points it is asked to measure.
class FixedMeasure : public TextMeasure {
public:
    int width(const CodePoints& cps, size_t b, size_t e, int px) override {
        measured += e - b;
        int w = 0;
        for (size_t i = b; i < e; ++i) w += cps[i] < 0x20 ? 0 : px / 2;
        return w;
    }
    FontMetrics metrics(int px, bool, bool) override { return {px, px / 4, lineSkip < 0 ? px * 5 / 4 : lineSkip}; }
    size_t measured = 0;
    int lineSkip = -1;
};

std::vector<std::string> lineTexts(const CodePoints& cps, const Layout& lay) {
    std::vector<std::string> out;
    for (const Line& l : lay.lines) {
        std::string s;
        for (size_t i = l.b; i < l.e; ++i) utf8::append(s, cps[i]);
        out.push_back(s);
    }
    return out;
}

TEST(TextLayout, ShrinksBeforeBreakingAWordAndBreaksOnlyWhatDoesNotFitAtTheMinimum) {
    FixedMeasure m;
    struct Case {
        std::string text;
        int px, minPx, boxW, boxH;
        std::vector<std::string> lines;
        int expectPx;  // 0 = any
    };
    const Case cases[] = {
        // A button label: one word in a box too narrow at full size; shrunk whole, not "Compartil|har".
        {"Compartilhar", 40, 16, 200, 100, {"Compartilhar"}, 33},
        {"Поделиться", 40, 16, 160, 100, {"Поделиться"}, 33},
        // Words wrap at spaces at full size when they fit.
        {"one two three", 40, 16, 200, 200, {"one two", "three"}, 40},
        // Too tall wrapped at full size: shrinks, still breaking only at spaces.
        {"one two three four", 40, 16, 200, 60, {"one two three", "four"}, 0},
        // A single word too wide even at the minimum size: broken, at the minimum size.
        {"Supercalifragilistic", 40, 20, 100, 400, {"Supercalif", "ragilistic"}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CodePoints cps = decode(c.text);
        FitRequest r;
        r.px = c.px, r.minPx = c.minPx, r.boxW = c.boxW, r.boxH = c.boxH;
        const Layout lay = fit(cps, m, r);
        EXPECT_EQ(lineTexts(cps, lay), c.lines);
        if (c.expectPx) {
            EXPECT_EQ(lay.px, c.expectPx);
        }
        EXPECT_LE(lay.width, c.boxW);
    }
}

TEST(TextLayout, WithoutBestFitLongWordsBreakAndShortOnesWrap) {
    FixedMeasure m;
    const CodePoints cps = decode("ab Supercalifragilistic cd");
    FitRequest r;
    r.px = 20, r.minPx = 8, r.boxW = 100, r.boxH = 1000, r.shrink = false;
    const Layout lay = fit(cps, m, r);
    EXPECT_EQ(lineTexts(cps, lay), (std::vector<std::string>{"ab", "Supercalif", "ragilistic", "cd"}));
    EXPECT_TRUE(lay.brokeWord);
    r.wrap = false;
    EXPECT_EQ(fit(cps, m, r).lines.size(), 1u);
}

TEST(TextLayout, ThaiBreaksBetweenWordsAndLineFeedsAlwaysBreak) {
    FixedMeasure m;
    // "I like to eat fried rice": the dictionary finds the words, no line splits one.
    const CodePoints cps = decode("ผมชอบกินข้าวผัด\nok");
    const Layout lay = layout(cps, m, 20, 60, 1.f);  // six code points a line
    const auto lines = lineTexts(cps, lay);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "ok");
    std::string joined;
    for (size_t i = 0; i + 1 < lines.size(); ++i) joined += lines[i];
    EXPECT_EQ(joined, "ผมชอบกินข้าวผัด");
    for (const std::string& l : lines) EXPECT_NE(l.rfind("\u0E49", 0), 0u) << "a line starts with a tone mark";
    EXPECT_FALSE(lay.brokeWord);
}

// A 70,000-letter word used to take minutes: every line measured the rest of the word.
TEST(TextLayout, AVeryLongWordCostsInProportionToItsLength) {
    FixedMeasure m;
    m.lineSkip = 0;  // keeps every line inside the tallest block laid out
    const CodePoints word(70000, U'a');
    const Layout lay = layout(word, m, 20, 300, 1.f);
    ASSERT_EQ(lay.lines.size(), (70000u + 29) / 30);
    EXPECT_EQ(lay.lines.back().e, word.size());
    EXPECT_LT(m.measured, 40 * word.size());
}

TEST(TextLayout, ABlockNeverGrowsPastTheLargestSide) {
    FixedMeasure m;
    const CodePoints word(70000, U'a');
    const Layout wide = layout(word, m, 40, 0, 1.f);
    EXPECT_LE(wide.width, kMaxBlockSide);
    const Layout tall = layout(word, m, 40, 40, 1.f);
    EXPECT_LE(tall.height, kMaxBlockSide);
}

}  // namespace
}  // namespace engine::text
