#pragma once
#include <string>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;  // 0..1
    bool operator==(const Color&) const = default;
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    bool operator==(const RectF&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Best fit shrinks a text to this share of its size unless told otherwise.
inline constexpr float kMinFitShare = 0.4f;

struct TextStyle {
    float size = 48;  // font size in reference pixels
    Color color{0, 0, 0, 1};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;
    bool bold = false;
    bool bestFit = true;  // shrink (down to minSize) until the text fits the rectangle
    float minSize = 0;    // the smallest best fit may shrink to; 0 = 40% of size
    float padding = 0;    // kept clear inside the rectangle on every side, reference pixels
    float lineSpacing = 1.0f;
    bool operator==(const TextStyle&) const = default;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct ImageStyle {
    std::string sprite;  // resource name such as "assets/art/coin.svg"; empty = solid colour
    Color color;         // tint of the sprite, or the solid colour
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.f;
    bool preserveAspect = false;
    float cornerRadius = 0;
    bool operator==(const ImageStyle&) const = default;
};

}  // namespace engine
