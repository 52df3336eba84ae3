#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"

// One of the game screen's two answer buttons: shows an answer and paints the background (the image on
// its own object) in the colour of its state. The game screen controller drives it.
class ButtonAnswer : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    engine::Color colorCorrect{0.26f, 0.63f, 0.28f, 1};
    engine::Color colorIncorrect{0.90f, 0.22f, 0.21f, 1};
    engine::Color colorValidate{1.00f, 0.70f, 0.00f, 1};
    engine::Color colorNormal{1, 1, 1, 1};
    engine::Color colorInteractable{0.62f, 0.62f, 0.62f, 1};
    // Shown on a right and on a wrong answer, so the outcome does not rest on colour alone; may be absent.
    engine::Ref<engine::GameObject> iconCorrect;
    engine::Ref<engine::GameObject> iconIncorrect;

    // First character in upper case.
    void setText(const std::string& t);
    // Usable again, resting colour.
    void setNormal();
    // Resting colour; usable or not as it was.
    void setNormalInteractable();
    void setValidate();
    void setCorrect();
    void setINCorrect();
    // The tick on the right answer the player did not press (its colour stays).
    void markRight() { showIcons(true, false); }
    // Unusable, with its own background and a white text.
    void setColorInteractable();

private:
    void setBackground(const engine::Color& c);
    void showIcons(bool correct, bool incorrect);
    void setUsable(bool on);
};
