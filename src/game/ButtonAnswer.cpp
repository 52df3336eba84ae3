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
}

void ButtonAnswer::setNormalInteractable() { setBackground(colorNormal); }
void ButtonAnswer::setValidate() { setBackground(colorValidate); }
void ButtonAnswer::setCorrect() { setBackground(colorCorrect); }
void ButtonAnswer::setINCorrect() { setBackground(colorIncorrect); }

void ButtonAnswer::setColorInteractable() {
    setUsable(false);
    setBackground(colorInteractable);
    // Stays white until a layout or another caller changes it; setNormal leaves it.
    if (auto* label = gameObject().getComponentInChildren<engine::Text>())
        label->color = ColorUtil::hexToColor("ffffff");
}

void ButtonAnswer::setBackground(const engine::Color& c) {
    if (auto* image = gameObject().getComponent<engine::Image>()) image->color = c;
}

void ButtonAnswer::setUsable(bool on) {
    if (auto* button = gameObject().getComponent<engine::Button>()) button->setInteractable(on);
}

LUMETTO_COMPONENT(ButtonAnswer) {
    f.field("text", &ButtonAnswer::text)
        .field("colorCorrect", &ButtonAnswer::colorCorrect)
        .field("colorIncorrect", &ButtonAnswer::colorIncorrect)
        .field("colorValidate", &ButtonAnswer::colorValidate)
        .field("colorNormal", &ButtonAnswer::colorNormal)
        .field("colorInteractable", &ButtonAnswer::colorInteractable)
        .method("setText", &ButtonAnswer::setText)
        .method("setNormal", &ButtonAnswer::setNormal)
        .method("setNormalInteractable", &ButtonAnswer::setNormalInteractable)
        .method("setValidate", &ButtonAnswer::setValidate)
        .method("setCorrect", &ButtonAnswer::setCorrect)
        .method("setINCorrect", &ButtonAnswer::setINCorrect)
        .method("setColorInteractable", &ButtonAnswer::setColorInteractable);
}
