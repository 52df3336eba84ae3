/*
 * Turns presses and releases into click events and fades the target image's tint between the state
 * colours. The pointer handlers change the two press flags, targetTint derives the wanted colour
 * from them and from interactable, and update notices when that colour changes and fades towards
 * it. The image's own colour stays untouched, since Image::draw multiplies it by the tint.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Time.h"

namespace engine {

void Button::awake() {
    if (!targetGraphic) targetGraphic.reset(gameObject().getComponent<Image>());
}

Color Button::targetTint() const {
    // Being unusable outranks being pressed, so a button switched off in mid-press shows
    // disabledColor at once as its target.
    Color c = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
    return Color{std::min(1.f, c.r * colorMultiplier), std::min(1.f, c.g * colorMultiplier),
                 std::min(1.f, c.b * colorMultiplier), std::min(1.f, c.a * colorMultiplier)};
}

void Button::onEnable() {
    pressed_ = false;
    // Both ends of the fade start at the current state's colour, so a button enabled again shows
    // no leftover fade.
    to_ = from_ = targetTint();
    fadeT_ = 1;
    if (Image* img = targetGraphic.get()) img->tint = to_;
}

void Button::update() {
    Color want = targetTint();
    if (!(want == to_)) {
        Image* img = targetGraphic.get();
        // Starting from the tint on show lets a fade reversed halfway continue without a jump.
        from_ = img ? img->tint : to_;
        to_ = want;
        fadeT_ = fadeDuration > 0 ? 0 : 1;
    }
    // With a fadeDuration of 0.1 and a frame of 0.025 s, fadeT_ grows by 0.25, taking red from 1
    // towards 0.78 to 0.945.
    if (fadeT_ < 1) fadeT_ = std::min(1.f, fadeT_ + float(context().time().unscaledDeltaTime) / fadeDuration);
    if (Image* img = targetGraphic.get()) {
        auto lerp = [&](float a, float b) { return a + (b - a) * fadeT_; };
        img->tint = Color{lerp(from_.r, to_.r), lerp(from_.g, to_.g), lerp(from_.b, to_.b), lerp(from_.a, to_.a)};
    }
}

void Button::onPointerDown(const PointerEvent&) {
    if (interactable)
        pressed_ = true;
    else
        pressedUnusable_ = true;
}

void Button::onPointerUp(const PointerEvent&, bool inside) {
    bool was = pressed_, wasUnusable = pressedUnusable_;
    // Both flags clear wherever the release lands; the copies keep what the press was, and
    // interactable must still agree with it.
    pressed_ = pressedUnusable_ = false;
    if (was && inside && interactable && isActiveAndEnabled()) click();
    if (wasUnusable && inside && !interactable && isActiveAndEnabled()) onUnusableClick.invoke();
}

void Button::click() { onClick.invoke(); }

void Button::press() {
    if (interactable && isActiveAndEnabled()) click();
}

LUMETTO_COMPONENT(Button) {
    f.field("interactable", &Button::interactable)
        .field("targetGraphic", &Button::targetGraphic)
        .field("normalColor", &Button::normalColor)
        .field("highlightedColor", &Button::highlightedColor)
        .field("pressedColor", &Button::pressedColor)
        .field("selectedColor", &Button::selectedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("colorMultiplier", &Button::colorMultiplier)
        .field("fadeDuration", &Button::fadeDuration)
        .field("onClick", &Button::onClick);
}

}  // namespace engine
