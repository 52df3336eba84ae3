/*
 * Starts the app on a small screen and checks what the App component does once per installation,
 * storing the language and granting the first coins, and at each load, setting the debug switch.
 * Creation and start are separate steps: load creates the components, and the grant follows in the
 * first frame.
 */
#include "shell/App.h"

#include <gtest/gtest.h>

#include <string>

#include "coins/CoinsHelper.h"
#include "common/Logs.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/Graphics.h"
#include "i18n/Idioma.h"
#include "support/EngineFixture.h"

namespace {

// App first, then a label and the coin counter, as the start screen has them.
const char* kStartScreen = R"({"objects": [{"name": "Canvas", "components": [{"type": "App"}],
  "children": [{"name": "Label", "components": [{"type": "Text"}, {"type": "TextScript", "tagName": "topic_1"}]},
               {"name": "Coins", "components": [{"type": "Text"}, {"type": "CoinsHelper", "TextCoins": "Canvas/Coins"}]}]}]})";

class AppTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Translations and the coin label are static and outlive an engine, so a test would
        // otherwise begin with those of the previous one.
        Idioma::resetTranslations();
        CoinsHelper::textCoinsStatic.reset();
    }
    void TearDown() override {
        Logs::isDebug = true;
        EngineFixture::TearDown();
    }
    void start(const std::string& systemLanguage) {
        // Set before the load, so that the component finds this language whenever it first asks.
        eng->services().systemLanguage = systemLanguage;
        load(kStartScreen);
        frames(1);
    }
    std::string text(const char* path) { return comp<engine::Text>(path)->text; }
};

TEST_F(AppTest, TheFirstStartStoresTheSystemsLanguageAndGrantsTheFirstCoinsSilentlyOnce) {
    struct Case {
        const char* system;
        const char* code;
        // Catalan stands for a language that is not supported and falls back to "en".
        const char* label;
    } cases[] = {{"French", "fr", "Sciences"}, {"Portuguese", "pt", "Ciência"}, {"Catalan", "en", "Science"}};
    for (const auto& c : cases) {
        // A new engine makes every row a first start. Without it the second row would find the
        // French code already stored.
        makeEngine();
        Idioma::resetTranslations();
        start(c.system);
        EXPECT_EQ(prefs().getString("IDIOMA", "?"), c.code) << c.system;
        EXPECT_EQ(text("Canvas/Label"), c.label) << c.system;  // the label read the table after the language was stored
        EXPECT_EQ(prefs().getInt("firts_time_coins_1", -1), 1);
        EXPECT_EQ(prefs().getInt("game_coins", -1), 250);
        EXPECT_EQ(text("Canvas/Coins"), "250");
        EXPECT_TRUE(eng->scene()->findWithTag("Toast").empty());

        // A later start, with the device set to another language, changes neither.
        start("German");
        EXPECT_EQ(prefs().getString("IDIOMA", "?"), c.code);
        // A repeated grant would show as 500 here.
        EXPECT_EQ(prefs().getInt("game_coins", -1), 250);
        EXPECT_EQ(text("Canvas/Coins"), "250");
    }
}

TEST_F(AppTest, TheGrantWaitsForTheStartAndSpendingDoesNotBringItBack) {
    eng->services().systemLanguage = "English";
    load(kStartScreen);
    EXPECT_FALSE(prefs().hasKey("game_coins"));  // created, not yet started
    EXPECT_TRUE(App::isFirstCoins());
    frames(1);
    EXPECT_FALSE(App::isFirstCoins());
    CoinsHelper::downCoins(250);
    // The balance is 0 at this start, yet nothing is added, because the grant depends on the
    // stored flag and not on the coins.
    start("English");
    EXPECT_EQ(CoinsHelper::getCoins(), 0);
}

TEST_F(AppTest, FirstCoinsFlagIsStoredAsOneOrZero) {
    App::saveFirstCoins(true);
    EXPECT_EQ(prefs().getInt("firts_time_coins_1", -1), 1);
    App::saveFirstCoins(false);
    EXPECT_EQ(prefs().getInt("firts_time_coins_1", -1), 0);
    // The flag means "already granted", so isFirstCoins answers the reverse: a stored 0 makes the
    // grant due again.
    EXPECT_TRUE(App::isFirstCoins());
}

TEST_F(AppTest, TheScenesAppSetsTheDebugSwitch) {
    // No frame is run, so the switch must take effect at creation. The second load leaves the
    // field out and gets the default, true.
    load(R"({"objects": [{"name": "A", "components": [{"type": "App", "isDebugZorvan": false}]}]})");
    EXPECT_FALSE(Logs::isDebug);
    load(R"({"objects": [{"name": "A", "components": [{"type": "App"}]}]})");
    EXPECT_TRUE(Logs::isDebug);
}

}  // namespace
