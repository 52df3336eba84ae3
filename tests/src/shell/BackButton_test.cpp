/*
 * Checks what going back does: open a scene, by default the start screen, or ask the app to quit.
 * The key and the on-screen button are both tried, and each press needs one frame before its
 * result is checked.
 */
#include "shell/BackButton.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

// The fields are pasted right after the type, so the text must be empty or begin with a comma.
std::string screen(const char* backFields) {
    return std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "BackButton")") + backFields +
           R"(}], "children": [{"name": "Back", "rect": {"pos": [0, 0], "size": [300, 200]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})";
}

using BackButtonTest = EngineFixture;

TEST_F(BackButtonTest, TheBackKeyOpensTheStartScreenByDefaultEvenFromTheStartScreen) {
    for (const char* name : {"FinishGameScene", "MainScene"}) {
        load(screen(""), name);
        frames(1);
        eng->input().injectKey(engine::Key::Escape);
        frames(1);
        EXPECT_EQ(eng->sceneName(), "MainScene") << name;
        // From MainScene the name is the same before and after. The button is not part of this
        // test's layout, so finding it proves that the scene was really loaded again.
        EXPECT_NE(find("Canvas/ButtonMode1"), nullptr) << "the start screen's own layout was opened";
    }
}

TEST_F(BackButtonTest, TheOnScreenBackControlDoesWhatTheKeyDoes) {
    load(screen(R"(, "scene": "FinishGameScene", "ButtonBack": "Canvas/Back")"));
    frames(1);
    comp<engine::Button>("Canvas/Back")->click();
    frames(1);
    EXPECT_EQ(eng->sceneName(), "FinishGameScene");
    EXPECT_NE(eng->scene()->findActive("ButtonNextGame"), nullptr) << "the results screen's own layout was opened";
}

TEST_F(BackButtonTest, QuittingOnBackClosesTheAppExceptInsideTheEditor) {
    struct Case {
        engine::PlatformKind kind;
        bool quits;
    } cases[] = {{engine::PlatformKind::Desktop, true},
                 {engine::PlatformKind::Android, true},
                 {engine::PlatformKind::IPhone, true},
                 {engine::PlatformKind::EditorMac, false},
                 {engine::PlatformKind::EditorWindows, false}};
    for (const auto& c : cases) {
        // A quit request belongs to its engine, so each row needs a new one to begin with none
        // pending.
        makeEngine();
        // Set before the load, so the component sees the right platform from its creation.
        eng->services().kind = c.kind;
        load(screen(R"(, "isQuitOnBack": true)"), "MainScene");
        frames(1);
        EXPECT_FALSE(eng->quitRequested());
        eng->input().injectKey(engine::Key::Escape);
        frames(1);
        EXPECT_EQ(eng->quitRequested(), c.quits) << int(c.kind);
        EXPECT_EQ(eng->sceneName(), "MainScene");
    }
}

}  // namespace
