/*
 * Checks the conversions between hex text and colours, and the helpers that recolour buttons and
 * images. Colours are compared per channel as floats, and the derived button shades are plain
 * subtractions from the base colour.
 */
#include "shell/ColorUtil.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"

namespace {

// Channels come from divisions by 255 and float subtractions, so they are compared with a small
// tolerance instead of exactly.
void expectColor(const engine::Color& got, const engine::Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-6);
    EXPECT_NEAR(got.g, want.g, 1e-6);
    EXPECT_NEAR(got.b, want.b, 1e-6);
    EXPECT_NEAR(got.a, want.a, 1e-6);
}

TEST(ColorUtilTest, HexToColorReadsSixOrEightDigitsWithOrWithoutPrefix) {
    // Hex 76 is 7 * 16 + 6 = 118, and 80 in the eight-digit row is 128, the alpha. Six digits give
    // alpha 1. The last colour row shows that "#" and "0x" may also appear together.
    const engine::Color warning{1, 118 / 255.f, 118 / 255.f, 1};
    struct Case {
        const char* hex;
        engine::Color want;
    } cases[] = {
        {"FF7676", warning},           {"#FF7676", warning},
        {"0xFF7676", warning},         {"ff7676", warning},
        {"ffffff", {1, 1, 1, 1}},      {"FF767680", {1, 118 / 255.f, 118 / 255.f, 128 / 255.f}},
        {"#0x00000000", {0, 0, 0, 0}}, {"FF7676A", warning},  // not eight long: the rest is ignored
        {"FF7676ZZZ", warning},                               // nor nine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        expectColor(ColorUtil::hexToColor(c.hex), c.want);
    }
}

TEST(ColorUtilTest, HexToColorGivesOpaqueWhiteForTextThatIsNoColour) {
    // "FF7676GG" is eight long, so its last pair is read as alpha and spoils the whole colour. The
    // nine-character "FF7676ZZZ" above is accepted, because its tail is ignored.
    for (const char* bad : {"", "FF76", "#GG7676", "FF7676GG", "0x"}) {
        SCOPED_TRACE(bad);
        expectColor(ColorUtil::hexToColor(bad), {1, 1, 1, 1});
    }
}

TEST(ColorUtilTest, ColorToHexWritesSixUpperCaseDigitsWithoutAlpha) {
    EXPECT_EQ(ColorUtil::colorToHex({255, 118, 118, 10}), "FF7676");
    // Small values are padded to two digits: 0 gives "00" and 10 gives "0A", while 171 gives "AB".
    EXPECT_EQ(ColorUtil::colorToHex({0, 10, 171, 255}), "000AAB");
    // Back and forth through the text form.
    EXPECT_EQ(ColorUtil::colorToHex({18, 52, 86, 0}), "123456");
    // The alpha of 0 is not written to the text, so the colour comes back opaque.
    expectColor(ColorUtil::hexToColor(ColorUtil::colorToHex({18, 52, 86, 0})), Color32{18, 52, 86, 255}.toColor());
}

TEST(ColorUtilTest, SetColorToButtonDarkensHighlightedAndPressedWithoutClampingAndKeepsTheRest) {
    engine::Button b;
    b.colorMultiplier = 1.5f;
    b.fadeDuration = 0.3f;
    ColorUtil::setColorToButton(engine::Color{0.5f, 0.5f, 0.5f, 1}, &b);
    expectColor(b.normalColor, {0.5f, 0.5f, 0.5f, 1});
    // Highlighted takes 0.04 off each colour channel and pressed takes 0.22: 0.5 becomes 0.46 and
    // 0.28. Alpha is left alone.
    expectColor(b.highlightedColor, {0.46f, 0.46f, 0.46f, 1});
    expectColor(b.pressedColor, {0.28f, 0.28f, 0.28f, 1});
    expectColor(b.selectedColor, {0.5f, 0.5f, 0.5f, 1});
    expectColor(b.disabledColor, {0.5f, 0.5f, 0.5f, 1});
    EXPECT_FLOAT_EQ(b.colorMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(b.fadeDuration, 0.3f);

    ColorUtil::setColorToButton(engine::Color{0.1f, 0.1f, 0.1f, 0.5f}, &b);
    // 0.1 - 0.22 = -0.12 is stored as it is. Code that reads these shades has to expect values
    // below zero.
    expectColor(b.pressedColor, {-0.12f, -0.12f, -0.12f, 0.5f});

    ColorUtil::setColorToButton("#FF7676", &b);
    expectColor(b.normalColor, ColorUtil::hexToColor("FF7676"));
    expectColor(b.highlightedColor, {0.96f, 118 / 255.f - 0.04f, 118 / 255.f - 0.04f, 1});
}

TEST(ColorUtilTest, TransparentAndVisibleAreWhiteWithAlphaZeroOrOne) {
    engine::Button b;
    ColorUtil::setButtonTransparent(&b);
    for (const engine::Color& c : {b.normalColor, b.highlightedColor, b.pressedColor, b.selectedColor, b.disabledColor})
        expectColor(c, {1, 1, 1, 0});
    engine::Image i;
    // A colour unlike white shows that the helpers replace it entirely. Making the image visible
    // again gives white, not the colour it had before.
    i.color = {0.2f, 0.3f, 0.4f, 0.5f};
    ColorUtil::setImageTransparent(&i);
    expectColor(i.color, {1, 1, 1, 0});
    ColorUtil::setImageVisible(&i);
    expectColor(i.color, {1, 1, 1, 1});
}

}  // namespace
