#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"

// The three cards that tell a newcomer how the game goes: the ladder and the fall to level 1, the two
// clocks, jokers and coins. Shown once before the first game of an installation, and again from the
// menu. The component sits on the dialog's root ("Body"); its carrier (the parent) names the dialog.
class DialogRules : public engine::Component {
public:
    static constexpr int kCards = 3;
    static inline const std::string kShownKey = "rules_shown";

    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textBody;
    engine::Ref<engine::Image> imageCard;
    engine::Ref<engine::GameObject> dots;  // one child per card, the current one lit
    engine::Ref<engine::Button> buttonNext;
    engine::Ref<engine::Button> buttonSkip;
    std::string sprite1 = "assets/art/rules_ladder.svg";
    std::string sprite2 = "assets/art/clock.svg";
    std::string sprite3 = "assets/art/coin.svg";
    engine::Color colorDotOn{1, 0.84f, 0.31f, 1};
    engine::Color colorDotOff{1, 1, 1, 0.3f};
    engine::Color colorSkip{0.17f, 0.23f, 0.46f, 1};
    engine::Color colorSkipText{1, 1, 1, 1};

    // The cards have not been shown on this installation yet.
    static bool isFirstTime();
    // Opens the dialog at its first card; the first showing is recorded at once, so a run that stops
    // on the cards does not show them again.
    void show();
    void next();
    void skip();
    bool isOpen() const;
    int card() const { return card_; }

    void awake() override;

private:
    void refresh();
    void captureShown();  // each card is a picture of its own in a screenshot run
    int card_ = 0;
    float nextX_ = -1;  // the next button's place beside the skip button
};
