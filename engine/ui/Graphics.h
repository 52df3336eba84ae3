#pragma once
#include <string>

#include "engine/render/Types.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer;

inline Color operator*(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// An image: a sprite (SVG or PNG from the package) or a solid colour, with a fill amount.
class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.f;
    bool preserveAspect = false;
    float cornerRadius = 0;
    bool raycastTarget = true;

    // The tint a button lays over the colour (state colours); not a layout field.
    Color tint{1, 1, 1, 1};

    void setFillAmount(float f) { fillAmount = f < 0 ? 0 : f > 1 ? 1 : f; }
    void draw(Renderer& r, const RectF& rect) override;
    bool takesPointer() const override { return raycastTarget || handlesPointer(); }
};

// A text label.
class Text : public Component {
public:
    std::string text;
    Color color{0, 0, 0, 1};
    float fontSize = 48;
    HAlign alignment = HAlign::Center;
    VAlign verticalAlignment = VAlign::Middle;
    bool wrap = true;
    bool bold = false;
    bool bestFit = true;
    float minFontSize = 0;  // the smallest best fit shrinks to; 0 = 40% of fontSize
    float padding = 0;      // kept clear inside the rectangle on every side
    float lineSpacing = 1.f;
    bool raycastTarget = false;

    void setText(std::string t) { text = std::move(t); }
    void draw(Renderer& r, const RectF& rect) override;
    bool takesPointer() const override { return raycastTarget || handlesPointer(); }
};

// Draw order of a top-level object: higher values draw later (on top) and take presses first.
class Canvas : public Component {
public:
    int32_t sortingOrder = 0;
};

}  // namespace engine
