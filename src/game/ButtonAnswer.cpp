/*
 * Paints an answer button's states from three helpers: one tints the image, one sets both outcome
 * icons, one switches whether the button can be pressed. Only setNormal and setColorInteractable
 * touch that switch, so the other states leave it as the caller set it. CanvasGame locks both
 * buttons on an answer, steps the chosen one through setValidate, setNormalInteractable and
 * setCorrect or setINCorrect, then calls setNormal for the next question.
 */
#include "game/ButtonAnswer.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "game/StringUtil.h"
#include "shell/ColorUtil.h"

void ButtonAnswer::setText(const std::string& t) {
    if (text) text->setText(StringUtil::firtsCapital(t));
}

void ButtonAnswer::setNormal() {
    setUsable(true);
    setBackground(colorNormal);
    showIcons(false, false);
}

// Used in the middle of a reveal, when the button must look at rest but stay locked.
void ButtonAnswer::setNormalInteractable() {
    setBackground(colorNormal);
    showIcons(false, false);
}

void ButtonAnswer::setValidate() {
    setBackground(colorValidate);
    showIcons(false, false);
}

void ButtonAnswer::setCorrect() {
    setBackground(colorCorrect);
    showIcons(true, false);
}

void ButtonAnswer::setINCorrect() {
    setBackground(colorIncorrect);
    showIcons(false, true);
}

void ButtonAnswer::setColorInteractable() {
    setUsable(false);
    setBackground(colorInteractable);
    showIcons(false, false);
    // Stays white until a layout or another caller changes it; setNormal leaves it.
    if (auto* label = gameObject().getComponentInChildren<engine::Text>())
        label->color = ColorUtil::hexToColor("ffffff");
}

void ButtonAnswer::setBackground(const engine::Color& c) {
    if (auto* image = gameObject().getComponent<engine::Image>()) image->color = c;
}

// Both icons are set on every change of state, so one left from the previous answer cannot stay
// visible beside the new one.
void ButtonAnswer::showIcons(bool correct, bool incorrect) {
    if (auto* g = iconCorrect.get()) g->setActive(correct);
    if (auto* g = iconIncorrect.get()) g->setActive(incorrect);
}

void ButtonAnswer::setUsable(bool on) {
    if (auto* button = gameObject().getComponent<engine::Button>()) button->setInteractable(on);
}

// The quoted names are plain strings: renaming a C++ member does not change them.
LUMETTO_COMPONENT(ButtonAnswer) {
    f.field("text", &ButtonAnswer::text)
        .field("colorCorrect", &ButtonAnswer::colorCorrect)
        .field("colorIncorrect", &ButtonAnswer::colorIncorrect)
        .field("colorValidate", &ButtonAnswer::colorValidate)
        .field("colorNormal", &ButtonAnswer::colorNormal)
        .field("colorInteractable", &ButtonAnswer::colorInteractable)
        .field("iconCorrect", &ButtonAnswer::iconCorrect)
        .field("iconIncorrect", &ButtonAnswer::iconIncorrect)
        .method("setText", &ButtonAnswer::setText)
        .method("setNormal", &ButtonAnswer::setNormal)
        .method("setNormalInteractable", &ButtonAnswer::setNormalInteractable)
        .method("setValidate", &ButtonAnswer::setValidate)
        .method("setCorrect", &ButtonAnswer::setCorrect)
        .method("setINCorrect", &ButtonAnswer::setINCorrect)
        .method("setColorInteractable", &ButtonAnswer::setColorInteractable);
}
