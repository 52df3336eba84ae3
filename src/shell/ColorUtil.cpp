/*
 * Converts between colour texts and engine colours, paints buttons and images, and picks a text
 * colour by contrast. The button setters all end in setColorsToButton, the one place that tests
 * for a null button and writes its state colours. A text that cannot be parsed is logged and
 * becomes opaque white, so the caller still gets a visible colour.
 */
#include "shell/ColorUtil.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "common/Logs.h"
#include "engine/ui/Button.h"

namespace {

void removeAll(std::string& s, const std::string& what) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

// The caller must make sure that at + 1 lies inside s. Either character failing empties the
// result; "7F" gives 7 * 16 + 15 = 127.
std::optional<uint8_t> hexByte(const std::string& s, size_t at) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int hi = digit(s[at]), lo = digit(s[at + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    return uint8_t(hi * 16 + lo);
}

engine::Color darker(const engine::Color& c, float by) { return {c.r - by, c.g - by, c.b - by, c.a}; }

}  // namespace

engine::Color ColorUtil::hexToColor(const std::string& hex) {
    std::string s = hex;
    removeAll(s, "0x");
    removeAll(s, "#");
    if (s.size() >= 6) {
        auto r = hexByte(s, 0), g = hexByte(s, 2), b = hexByte(s, 4);
        // Alpha starts as opaque and is read from the text only at exactly eight digits:
        // "FF767680" gives 255, 118, 118 and alpha 128.
        std::optional<uint8_t> a = uint8_t(255);
        if (s.size() == 8) a = hexByte(s, 6);
        if (r && g && b && a) return Color32{*r, *g, *b, *a}.toColor();
    }
    // The colour texts are fixed in code and layouts, so this is a slip worth seeing, not worth a crash.
    Logs::error("ColorUtil.hexToColor: not a hexadecimal colour: \"" + hex + "\"");
    return engine::Color{1, 1, 1, 1};
}

std::string ColorUtil::colorToHex(const Color32& color) {
    // Two digits per byte and the closing zero fill the seven characters exactly.
    char buf[7];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", color.r, color.g, color.b);
    return buf;
}

void ColorUtil::setColorToButton(const engine::Color& c, engine::Button* b) {
    // A channel of 0.835 becomes 0.795 highlighted and 0.615 pressed.
    setColorsToButton(c, darker(c, 0.04f), darker(c, 0.22f), c, b);
}

void ColorUtil::setColorToButton(const std::string& colorHex, engine::Button* b) {
    setColorToButton(hexToColor(colorHex), b);
}

void ColorUtil::setColorsToButton(const engine::Color& nc, const engine::Color& hc, const engine::Color& pc,
                                  const engine::Color& dc, engine::Button* b) {
    if (!b) return;
    // The multiplier and the fade duration stay as the button has them.
    b->normalColor = nc;
    b->highlightedColor = hc;
    b->pressedColor = pc;
    // The selected state has no parameter of its own and shares the disabled colour.
    b->selectedColor = dc;
    b->disabledColor = dc;
}

void ColorUtil::setButtonTransparent(engine::Button* b) {
    const engine::Color clear{1, 1, 1, 0};
    setColorsToButton(clear, clear, clear, clear, b);
}

void ColorUtil::setImageTransparent(engine::Image* i) {
    if (i) i->color = engine::Color{1, 1, 1, 0};
}

void ColorUtil::setImageVisible(engine::Image* i) {
    if (i) i->color = engine::Color{1, 1, 1, 1};
}

namespace {
// Relative luminance: each channel is made linear first, and the weights add up to 1, so black
// gives 0 and white 1.
float luminance(const engine::Color& c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
}  // namespace

float ColorUtil::contrastRatio(const engine::Color& a, const engine::Color& b) {
    float la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the argument order does not matter; white and black give
    // 1.05 / 0.05 = 21.
    if (la < lb) std::swap(la, lb);
    return (la + 0.05f) / (lb + 0.05f);
}

engine::Color ColorUtil::readableOn(const engine::Color& background, const engine::Color& light,
                                    const engine::Color& dark) {
    // A tie goes to light.
    return contrastRatio(background, light) >= contrastRatio(background, dark) ? light : dark;
}
