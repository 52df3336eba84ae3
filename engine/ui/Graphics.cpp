#include "engine/ui/Graphics.h"

#include "engine/render/sdl/Renderer.h"
#include "engine/scene/Registry.h"

namespace engine {

void Image::draw(Renderer& r, const RectF& rect) {
    ImageStyle s;
    s.sprite = sprite;
    s.color = color * tint;
    // Tested after the tint, so either alpha at zero hides the image: 0.5 under a tint alpha of 0
    // gives 0. takesPointer ignores the colour, so a hidden image can still take the pointer.
    if (s.color.a <= 0.f) return;
    s.fill = fillMethod;
    s.fillAmount = fillAmount;
    s.preserveAspect = preserveAspect;
    s.cornerRadius = cornerRadius;
    r.drawImage(rect, s);
}

void Text::draw(Renderer& r, const RectF& rect) {
    if (text.empty() || color.a <= 0.f) return;
    TextStyle s;
    // The player's text size scales the text, not the floor it may shrink to: a bigger text that no
    // longer fits shrinks as far as the layout's own would.
    const float scale = r.textScale();
    s.size = fontSize * scale;
    s.color = color;
    s.hAlign = alignment;
    s.vAlign = verticalAlignment;
    s.wrap = wrap;
    s.bold = bold;
    // A text the layout never shrinks may, once bigger, shrink back to its own size to stay in its box.
    s.bestFit = bestFit || scale > 1.f;
    if (scale == 1.f)
        s.minSize = minFontSize;
    else if (!bestFit)
        s.minSize = fontSize;
    else
        s.minSize = minFontSize > 0 ? minFontSize : fontSize * kMinFitShare;
    s.padding = padding;
    s.lineSpacing = lineSpacing;
    r.drawText(rect, text, s);
}

LUMETTO_COMPONENT(Image) {
    f.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("preserveAspect", &Image::preserveAspect)
        .field("cornerRadius", &Image::cornerRadius)
        .field("raycastTarget", &Image::raycastTarget);
}

LUMETTO_COMPONENT(Text) {
    f.field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("verticalAlignment", &Text::verticalAlignment)
        .field("wrap", &Text::wrap)
        .field("bold", &Text::bold)
        .field("bestFit", &Text::bestFit)
        .field("minFontSize", &Text::minFontSize)
        .field("padding", &Text::padding)
        .field("lineSpacing", &Text::lineSpacing)
        .field("raycastTarget", &Text::raycastTarget);
}

LUMETTO_COMPONENT(Canvas) { f.field("sortingOrder", &Canvas::sortingOrder); }

}  // namespace engine
