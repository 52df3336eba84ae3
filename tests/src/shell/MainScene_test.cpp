// The shipped start screen, built from the app package.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coins/CoinsHelper.h"
#include "engine/io/Package.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "i18n/Idioma.h"
#include "i18n/TextScript.h"
#include "support/EngineFixture.h"

namespace {

// The translations and the coin counter's text are static and outlive an engine, so both are
// cleared before each test.
class MainSceneTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Idioma::resetTranslations();
        CoinsHelper::textCoinsStatic.reset();
    }
    // With no language stored, as on a first start, systemLanguage decides which translation is
    // shown. It has to be set before the scene opens.
    void open(const char* systemLanguage = "English") {
        eng->services().systemLanguage = systemLanguage;
        eng->openScene("MainScene");
        frames(1);
    }
    // A missing button gives a marker with its name instead of a null access, so the failed
    // comparison says which one is gone. A button that exists must contain a text.
    std::string label(const std::string& button) {
        auto* g = find("Canvas/" + button);
        return g ? TextScript::findText(*g)->text : "<missing " + button + ">";
    }
    // Taps the centre of the object's world rectangle: x = 100 and w = 300 give 250. Unlike
    // click() this goes through the input, so the control's position matters as well. The object
    // must exist.
    void tap(const std::string& path) {
        auto r = find(path)->worldRect();
        eng->input().injectTap(r.x + r.w / 2, r.y + r.h / 2);
        frames(2);
    }
};

TEST_F(MainSceneTest, AFirstStartInFrenchShowsTheTopicsTheCoinsAndTheSoundSwitch) {
    open("French");
    const std::vector<std::string> topics = {
        "Sciences", "Art et littérature", "Histoire", "Divertissement", "Géographie", "Sport", "Tous les thèmes"};
    // The buttons count from 1 and the list from 0, so topics[0] is expected on ButtonMode1 and
    // topics[6] on ButtonMode7.
    for (size_t i = 0; i < topics.size(); ++i) EXPECT_EQ(label("ButtonMode" + std::to_string(i + 1)), topics[i]);
    EXPECT_EQ(comp<engine::Text>("Canvas/Heading")->text, "Choisis un thème");
    EXPECT_EQ(comp<engine::Text>("Canvas/TopBar/Coins/Text")->text, "250");
    EXPECT_EQ(comp<engine::Image>("Canvas/TopBar/ButtonSound")->sprite, "assets/art/sound_on.svg");
    comp<engine::Button>("Canvas/TopBar/ButtonSound")->click();
    // No frame runs after the click, so the picture has to change within the click itself.
    EXPECT_EQ(comp<engine::Image>("Canvas/TopBar/ButtonSound")->sprite, "assets/art/sound_off.svg");
}

TEST_F(MainSceneTest, EveryLabelShowsATranslationInEveryLanguage) {
    for (const std::string code :
         {"en", "fr", "es", "de", "ca", "it", "pt", "nl", "hu", "ru", "ro", "pl", "th", "no"}) {
        makeEngine();
        // The code is stored before the scene opens, so it takes the place of the English that
        // open() sets as system language.
        prefs().setString("IDIOMA", code);
        open();
        std::vector<TextScript*> labels;
        eng->scene()->root().getComponentsInChildren(labels);
        ASSERT_FALSE(labels.empty());
        for (auto* l : labels) {
            auto* text = TextScript::findText(l->gameObject());
            ASSERT_NE(text, nullptr) << l->gameObject().name();
            // A label that still shows its tagName was not translated.
            EXPECT_NE(text->text, l->tagName) << code << ": " << l->gameObject().name();
            EXPECT_FALSE(text->text.empty()) << code << ": " << l->gameObject().name();
        }
    }
}

TEST_F(MainSceneTest, EveryPictureOfTheScreenIsInThePackage) {
    open();
    std::vector<engine::Image*> images;
    eng->scene()->root().getComponentsInChildren(images, true);
    std::vector<std::string> sprites;
    for (auto* i : images)
        if (!i->sprite.empty()) sprites.push_back(i->sprite);
    for (auto& s : sprites) EXPECT_TRUE(eng->package()->has(s)) << s;
    // A first start shows sound_on, so the loop does not meet the picture for the switched-off
    // state and it is named here.
    EXPECT_TRUE(eng->package()->has("assets/art/sound_off.svg"));
}

TEST_F(MainSceneTest, EachModeControlStartsAGameOfItsMode) {
    for (int mode = 1; mode <= 7; ++mode) {
        // Opening the start screen again leaves the GameScene of the previous round. The engine
        // and its store stay, so an ignored tap would show as the previous mode, for example 3
        // where 4 is expected.
        open();
        tap("Canvas/ButtonMode" + std::to_string(mode));
        EXPECT_EQ(prefs().getInt("game_mode", -1), mode);
        EXPECT_EQ(eng->sceneName(), "GameScene");
    }
}

TEST_F(MainSceneTest, TheBackKeyQuitsFromTheStartScreen) {
    open();
    eng->input().injectKey(engine::Key::Escape);
    frames(1);
    EXPECT_TRUE(eng->quitRequested());
}

TEST_F(MainSceneTest, BackClosesTheShippedDialogsTopFirstInEitherOrder) {
    for (const auto& order :
         std::vector<std::vector<std::string>>{{"DialogAbout", "DialogSettings"}, {"DialogSettings", "DialogAbout"}}) {
        open();
        for (const auto& dialog : order) {
            // The body is switched on directly instead of through the menu. The frame after each
            // one separates the two openings, so that order[1] is clearly the upper one.
            find("Canvas/" + dialog + "/Body")->setActive(true);
            frames(1);
        }
        eng->input().injectKey(engine::Key::Escape);
        frames(1);
        EXPECT_FALSE(find("Canvas/" + order[1] + "/Body")->activeSelf()) << order[1] << " on top closes first";
        EXPECT_TRUE(find("Canvas/" + order[0] + "/Body")->activeSelf()) << order[0];
        eng->input().injectKey(engine::Key::Escape);
        frames(1);
        EXPECT_FALSE(find("Canvas/" + order[0] + "/Body")->activeSelf()) << order[0];
        EXPECT_FALSE(eng->quitRequested());
    }
}

}  // namespace
