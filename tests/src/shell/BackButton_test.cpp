/*
 * Drives the back handling with an injected Escape key and reads the outcome from the scene name,
 * the quit flag and the layers left open. The first tests load a small canvas built by screen()
 * and vary the BackButton fields, so that back opens a scene or asks to quit. The later ones load
 * kLayers, where open() and back() work on the same engine and the order of opening decides what
 * closes next. An injected key gets a frame to run before a result is read, and fresh() replaces
 * the engine where a quit request or an open layer would spoil the next round.
 */
#include "shell/BackButton.h"

#include <gtest/gtest.h>

#include "online/GameServicesScreen.h"
#include "shell/ButtonDropdown.h"
#include "support/EngineFixture.h"

namespace {

// The text in backFields lands directly behind the component's type, so it must be empty or begin
// with a comma. The child named Back carries a Button that a test can wire up through ButtonBack.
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
        // When the round starts in MainScene the name alone cannot tell a reopened scene from an
        // ignored key. The test layout has no ButtonMode1, so finding one shows that the scene was
        // really loaded.
        EXPECT_NE(find("Canvas/ButtonMode1"), nullptr) << "the start screen's own layout was opened";
    }
}

TEST_F(BackButtonTest, TheOnScreenBackControlDoesWhatTheKeyDoes) {
    load(screen(R"(, "scene": "FinishGameScene", "ButtonBack": "Canvas/Back")"));
    frames(1);
    // No key is injected here, so the change of scene can only come from the button named in
    // ButtonBack.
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
        // The desktop case ends with a quit request, which would break the check for no request in
        // the next round, so each platform gets its own engine. The platform is set before the
        // layout is loaded.
        makeEngine();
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

// Two dialogs, the start screen's menu and a game-services overlay, all closed; back quits once
// none is open.
const char* kLayers = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "BackButton", "isQuitOnBack": true}], "children": [
    {"name": "Menu", "components": [{"type": "ButtonDropdown", "panelDropdown": "Canvas/Menu/Panel"}],
     "children": [{"name": "Panel"}]},
    {"name": "DialogA", "active": false, "components": [{"type": "DialogDefault", "isDefaultColours": false}],
     "children": [{"name": "ImageBackground"}]},
    {"name": "DialogB", "active": false, "components": [{"type": "DialogDefault", "isDefaultColours": false}],
     "children": [{"name": "ImageBackground"}]}]},
  {"name": "Overlay", "active": false, "components": [{"type": "GameServicesScreen"}]}
]})";

class BackLayersTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        fresh();
    }
    // Starts over with a new engine, so that neither open layers nor a quit request survive from
    // the previous order. The frame after loading lets the components start before the first layer
    // opens.
    void fresh() {
        makeEngine();
        load(kLayers, "MainScene");
        frames(1);
    }
    ButtonDropdown* menu() { return comp<ButtonDropdown>("Canvas/Menu"); }
    // The menu is opened with its toggle, so asking for "Menu" while it is open would close it.
    // The frame at the end keeps two layers from opening in the same frame, which gives them a
    // clear order.
    void open(const std::string& layer) {
        if (layer == "Menu")
            menu()->MovePanel();
        else if (layer == "Overlay")
            find("Overlay")->setActive(true);
        else
            find("Canvas/" + layer)->setActive(true);
        frames(1);
    }
    // Each kind of layer shows its state differently. The overlay counts as closed when it is gone
    // from the scene, and since find() also returns inactive objects, the answer for it means
    // something only after it has been opened.
    bool isOpen(const std::string& layer) {
        if (layer == "Menu") return menu()->isShown();
        if (layer == "Overlay") return find("Overlay") != nullptr;
        return find("Canvas/" + layer)->activeSelf();
    }
    void back() {
        eng->input().injectKey(engine::Key::Escape);
        frames(1);
    }
};

TEST_F(BackLayersTest, BackClosesTheLayerOpenedLastWhateverItsKind) {
    const std::vector<std::vector<std::string>> orders = {{"DialogA", "DialogB"},
                                                          {"DialogB", "DialogA"},
                                                          {"Overlay", "DialogA"},
                                                          {"DialogA", "Overlay"},
                                                          {"DialogA", "Menu"},
                                                          {"Menu", "DialogA"},
                                                          {"Overlay", "DialogA", "DialogB"},
                                                          {"DialogB", "DialogA", "Overlay"},
                                                          {"DialogA", "Overlay", "DialogB"},
                                                          {"Menu", "DialogB", "DialogA"},
                                                          {"DialogA", "DialogB", "Menu"},
                                                          {"Overlay", "Menu", "DialogB"}};
    for (const auto& order : orders) {
        fresh();
        std::string name;
        for (const auto& layer : order) name += layer + " ";
        for (const auto& layer : order) open(layer);
        // The test comes before the decrement, so three layers give closing = 2, 1, 0. With
        // closing = 2 the last layer must be closed and layers 0 and 1 still open, which is what i
        // < closing expects.
        for (size_t closing = order.size(); closing-- > 0;) {
            back();
            for (size_t i = 0; i < order.size(); ++i)
                EXPECT_EQ(isOpen(order[i]), i < closing) << name << "after closing " << order[closing];
            EXPECT_FALSE(eng->quitRequested()) << name;
        }
        back();
        EXPECT_TRUE(eng->quitRequested()) << name << "back quits once every layer is closed";
    }
}

TEST_F(BackLayersTest, ALayerClosedAnotherWayIsNoLongerOnTop) {
    open("DialogA");
    open("Menu");
    open("DialogB");
    // Three layers above DialogA go away without a back press, each by its own route. A stale
    // entry for one of them would use up the next press, and DialogA would stay open.
    find("Canvas/DialogB")->setActive(false);  // its own close button
    menu()->MovePanel();                       // an entry of the menu
    open("Overlay");
    comp<GameServicesScreen>("Overlay")->close();
    frames(1);
    back();
    EXPECT_FALSE(isOpen("DialogA"));
    EXPECT_FALSE(eng->quitRequested());
    back();
    EXPECT_TRUE(eng->quitRequested());
}

TEST_F(BackLayersTest, ADialogOpenedAgainComesBackOnTop) {
    open("DialogA");
    open("DialogB");
    // DialogA closes while DialogB is above it and then opens again. Its place must count from the
    // latest opening, so one back press closes DialogA and leaves DialogB.
    find("Canvas/DialogA")->setActive(false);
    open("DialogA");
    back();
    EXPECT_FALSE(isOpen("DialogA"));
    EXPECT_TRUE(isOpen("DialogB"));
}

}  // namespace
