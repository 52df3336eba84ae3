/*
 * Checks how a change of scene treats the stored progress. A scene can be chosen by mode number,
 * which resets the points of that mode and the level, or by name, which leaves them alone. Tests
 * fill the preferences first, load a small menu, trigger the change from code or by a tap, and run
 * frames so that the switch takes place.
 */
#include "shell/SceneManagerZorvan.h"

#include <gtest/gtest.h>

#include "engine/io/SettingsStore.h"
#include "support/EngineFixture.h"

namespace {

// Both controls call the same openScene method; the type of "arg" picks the behaviour, with 3
// meaning a mode and a string meaning a scene name.
const char* kMenu = R"({"objects": [{"name": "Canvas", "components": [{"type": "SceneManagerZorvan"}],
  "children": [{"name": "Play3", "rect": {"pos": [0, 0], "size": [400, 200]},
                "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "Canvas", "component": "SceneManagerZorvan", "method": "openScene", "arg": 3}]}]},
               {"name": "Results", "rect": {"pos": [0, 400], "size": [400, 200]},
                "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "Canvas", "component": "SceneManagerZorvan", "method": "openScene", "arg": "FinishGameScene"}]}]}]}]})";

using SceneManagerZorvanTest = EngineFixture;

TEST_F(SceneManagerZorvanTest, StartingAGameResetsThePointsOfTheNewModeAndTheLevelThenOpensTheGame) {
    // Modes 5 and 3 both hold points, so the test can tell a reset of the new mode (900 to 0) from
    // one that also hits the old mode (640 stays).
    prefs().setInt("game_mode", 5);
    prefs().setInt("POINTS_TEMA_GAME5en", 640);
    prefs().setInt("POINTS_TEMA_GAME3en", 900);
    prefs().setInt("NIVELL_GAMEen", 12);
    load(kMenu, "MainScene");
    SceneManagerZorvan::goToScene(3);
    EXPECT_EQ(prefs().getInt("game_mode", -1), 3);
    EXPECT_EQ(prefs().getInt("POINTS_TEMA_GAME3en", -1), 0);
    EXPECT_EQ(prefs().getInt("POINTS_TEMA_GAME5en", -1), 640);
    EXPECT_EQ(prefs().getInt("NIVELL_GAMEen", -1), 1);
    EXPECT_EQ(SceneManagerZorvan::loadedLevelName(), "MainScene");  // the switch happens at the end of the frame
    frames(1);
    EXPECT_EQ(SceneManagerZorvan::loadedLevelName(), "GameScene");
}

TEST_F(SceneManagerZorvanTest, TheProgressKeysFollowTheCurrentLanguage) {
    prefs().setString("IDIOMA", "es");
    prefs().setInt("NIVELL_GAMEen", 12);
    load(kMenu);
    SceneManagerZorvan::goToScene(7);
    // The language code ends the key: mode 7 in Spanish gives POINTS_TEMA_GAME7es, and the English
    // level of 12 is untouched.
    EXPECT_EQ(prefs().getInt("POINTS_TEMA_GAME7es", -1), 0);
    EXPECT_EQ(prefs().getInt("NIVELL_GAMEes", -1), 1);
    EXPECT_EQ(prefs().getInt("NIVELL_GAMEen", -1), 12);
}

TEST_F(SceneManagerZorvanTest, ControlsOpenAGameByModeOrAScreenByName) {
    load(kMenu);
    auto center = [&](const char* path) {
        auto r = find(path)->worldRect();
        return std::pair{r.x + r.w / 2, r.y + r.h / 2};
    };
    auto [x, y] = center("Canvas/Play3");
    eng->input().injectTap(x, y);
    frames(2);
    EXPECT_EQ(prefs().getInt("game_mode", -1), 3);
    EXPECT_EQ(eng->sceneName(), "GameScene");

    // The first tap replaced the menu with GameScene, so it has to be loaded again.
    load(kMenu);
    prefs().setInt("NIVELL_GAMEen", 9);
    std::tie(x, y) = center("Canvas/Results");
    eng->input().injectTap(x, y);
    frames(2);
    EXPECT_EQ(eng->sceneName(), "FinishGameScene");
    EXPECT_EQ(prefs().getInt("NIVELL_GAMEen", -1), 9);  // a scene by name resets nothing
}

}  // namespace
