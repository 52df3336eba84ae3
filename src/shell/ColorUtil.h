#pragma once
#include <cstdint>
#include <string>

#include "engine/render/Types.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

// A colour as four bytes, 0 to 255 per channel.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    engine::Color toColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

// Colour operations shared by several screens.
class ColorUtil {
public:
    // "FF7676", "#FF7676", "0xFF7676" or eight digits with alpha; either letter case.
    static engine::Color hexToColor(const std::string& hex);
    // Six upper-case digits, no "#", alpha dropped.
    static std::string colorToHex(const Color32& color);

    // Normal, selected and disabled are c; highlighted and pressed are darker (not clamped).
    static void setColorToButton(const engine::Color& c, engine::Button* b);
    static void setColorToButton(const std::string& colorHex, engine::Button* b);
    static void setColorsToButton(const engine::Color& nc, const engine::Color& hc, const engine::Color& pc,
                                  const engine::Color& dc, engine::Button* b);
    static void setButtonTransparent(engine::Button* b);
    static void setImageTransparent(engine::Image* i);
    static void setImageVisible(engine::Image* i);

    // WCAG contrast ratio of two opaque colours, 1 to 21.
    static float contrastRatio(const engine::Color& a, const engine::Color& b);
    // Of the two text colours, the one that reads better on background.
    static engine::Color readableOn(const engine::Color& background, const engine::Color& light,
                                    const engine::Color& dark);
};
