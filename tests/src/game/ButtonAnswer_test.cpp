/*
 * Checks how the states of an answer button change its background, its label colour and whether it
 * can be pressed. Each test starts from a small scene with one button and its label, calls the
 * state methods directly, and reads the result from the engine components beside them. Real taps
 * are injected only where the lock itself is tested.
 */
#include "game/ButtonAnswer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "support/EngineFixture.h"

namespace {

// These repeat the colours written in the kAnswer layout, so a change to one needs the same change
// in the other.
const engine::Color kNormal{1, 1, 1, 1}, kValidate{1, 0.7f, 0, 1}, kCorrect{0, 0.6f, 0, 1},
    kIncorrect{0.9f, 0.2f, 0.2f, 1}, kInteractable{0.5f, 0.5f, 0.5f, 1}, kLayoutText{0.1f, 0.1f, 0.3f, 1},
    kWhite{1, 1, 1, 1};

const char* kAnswer = R"({"objects": [
  {"name": "Answer", "components": [{"type": "Image", "color": [0.2, 0.2, 0.2, 1]}, {"type": "Button"},
     {"type": "ButtonAnswer", "text": "Answer/Label", "colorNormal": [1, 1, 1, 1], "colorValidate": [1, 0.7, 0, 1],
      "colorCorrect": [0, 0.6, 0, 1], "colorIncorrect": [0.9, 0.2, 0.2, 1], "colorInteractable": [0.5, 0.5, 0.5, 1]}],
   "children": [{"name": "Label", "components": [{"type": "Text", "text": "old", "color": [0.1, 0.1, 0.3, 1]}]}]}
]})";

class ButtonAnswerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        load(kAnswer);
        answer = comp<ButtonAnswer>("Answer");
        button = comp<engine::Button>("Answer");
        background = comp<engine::Image>("Answer");
        label = comp<engine::Text>("Answer/Label");
        // A missing component fails here, before a test body can dereference a null pointer.
        ASSERT_TRUE(answer && button && background && label);
    }
    ButtonAnswer* answer = nullptr;
    engine::Button* button = nullptr;
    engine::Image* background = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(ButtonAnswerTest, EachStateSetsTheBackgroundAndOnlyNormalAndInteractableTouchTheUsableFlag) {
    struct Case {
        const char* name;
        // A lambda rather than a pointer to member: GCC 12 under ASan calls through a garbage pointer
        // when such pointers sit in a constant array.
        std::function<void(ButtonAnswer&)> op;
        bool usableBefore;
        engine::Color background;
        bool usableAfter;
        bool whiteText = false;
    };
    const std::vector<Case> cases = {
        {"resting from locked", [](ButtonAnswer& b) { b.setNormal(); }, false, kNormal, true},
        {"taken", [](ButtonAnswer& b) { b.setValidate(); }, false, kValidate, false},
        {"taken, released", [](ButtonAnswer& b) { b.setNormalInteractable(); }, false, kNormal, false},
        {"released on a usable button", [](ButtonAnswer& b) { b.setNormalInteractable(); }, true, kNormal, true},
        {"right", [](ButtonAnswer& b) { b.setCorrect(); }, false, kCorrect, false},
        {"wrong", [](ButtonAnswer& b) { b.setINCorrect(); }, false, kIncorrect, false},
        {"validate leaves a usable button usable", [](ButtonAnswer& b) { b.setValidate(); }, true, kValidate, true},
        {"made unusable", [](ButtonAnswer& b) { b.setColorInteractable(); }, true, kInteractable, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->setInteractable(c.usableBefore);
        // The cases share one button, so its state is set again each time. This dark grey matches
        // none of the state colours, so a method that failed to paint the background would be
        // noticed.
        background->color = engine::Color{0.2f, 0.2f, 0.2f, 1};
        label->color = kLayoutText;
        c.op(*answer);
        EXPECT_EQ(background->color, c.background);
        EXPECT_EQ(button->isInteractable(), c.usableAfter);
        // Only the case that makes the button unusable expects white text; the others must leave
        // the layout's colour alone.
        EXPECT_EQ(label->color, c.whiteText ? kWhite : kLayoutText);
    }
}

// setNormal restores the background and the usable flag but does not touch the label, so the white
// from setColorInteractable remains.
TEST_F(ButtonAnswerTest, ResetAfterBeingMadeUnusableKeepsTheWhiteText) {
    answer->setColorInteractable();
    answer->setNormal();
    EXPECT_TRUE(button->isInteractable());
    EXPECT_EQ(background->color, kNormal);
    EXPECT_EQ(label->color, kWhite);
}

TEST_F(ButtonAnswerTest, ALockedButtonIgnoresATap) {
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    answer->setNormal();
    button->setInteractable(false);  // the controller's lock
    // Neither call may lift the lock: both repaint the background and leave the usable flag false,
    // so the tap that follows must count nothing.
    answer->setValidate();
    answer->setNormalInteractable();
    eng->input().injectTap(540, 960);
    frames(3);
    EXPECT_EQ(clicks, 0);
    // Unlocks the button and repeats the tap at the same point. The click it now produces proves
    // that the earlier zero came from the lock and not from a tap that missed.
    answer->setNormal();
    eng->input().injectTap(540, 960);
    frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonAnswerTest, TextShowsTheAnswerWithACapitalFirstLetter) {
    // The empty string has no first letter to raise and must come through empty, and a text that
    // already starts with a capital stays as it is.
    for (auto [given, shown] : {std::pair{"paris", "Paris"}, {"", ""}, {"Roma", "Roma"}}) {
        answer->setText(given);
        EXPECT_EQ(label->text, shown) << given;
    }
}

}  // namespace
