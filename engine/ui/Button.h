#pragma once
#include "engine/scene/Event.h"
#include "engine/ui/Graphics.h"

namespace engine {

// A pressable control: state colours over its target image, a usable flag, press listeners.
// A click is a press and a release on the same button while it is usable.
class Button : public Component {
public:
    bool interactable = true;
    Ref<Image> targetGraphic;  // the image on the same object when not set
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    Event onClick;
    // A press and a release on the button while it is not usable (to say why it is not).
    Event onUnusableClick;

    bool isInteractable() const { return interactable; }
    void setInteractable(bool on) { interactable = on; }
    bool isPressed() const { return pressed_; }
    // Runs the press listeners as a completed click would.
    void click();
    // A press from elsewhere than the pointer (a key): clicks as a tap would, so an unusable, disabled
    // or inactive button ignores it.
    void press();

    void awake() override;
    void onEnable() override;
    void update() override;
    bool handlesPointer() const override { return true; }
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&, bool inside) override;

private:
    Color targetTint() const;
    bool pressed_ = false;
    bool pressedUnusable_ = false;
    Color from_{1, 1, 1, 1}, to_{1, 1, 1, 1};
    float fadeT_ = 1;
};

}  // namespace engine
