/*
 * Stores values through GamePref and reads them back both from the raw preference store and
 * through its getters, so a changed key name fails even when saving and loading still agree. Most
 * keys are built from the stored language (IDIOMA) and some also from the stored game mode. Tests
 * that depend on either one therefore store it before they save or read a value under it.
 */
#include "game/GamePref.h"

#include "support/EngineFixture.h"

class GamePrefTest : public EngineFixture {};

struct KeyCase {
    int mode;
    std::string lang;
    std::string points, nivell, nivellMax, bestLevel, bestScore;
};

TEST_F(GamePrefTest, KeysJoinModeAndLanguageAsStoredData) {
    // Mode 7 in "en" shows the three ways a mode enters a key: points append it once (7en), the
    // best level writes it twice (77en), and the best score adds it to itself, 7 + 7 = 14 (14en).
    // The two NIVELL keys carry the language alone.
    const std::vector<KeyCase> cases = {
        {7, "en", "POINTS_TEMA_GAME7en", "NIVELL_GAMEen", "NIVELL_GAME_MAXen", "LEVEL77en", "14en"},
        {3, "es", "POINTS_TEMA_GAME3es", "NIVELL_GAMEes", "NIVELL_GAME_MAXes", "LEVEL33es", "6es"},
        {0, "en", "POINTS_TEMA_GAME0en", "NIVELL_GAMEen", "NIVELL_GAME_MAXen", "LEVEL00en", "0en"},
        {12, "ru", "POINTS_TEMA_GAME12ru", "NIVELL_GAMEru", "NIVELL_GAME_MAXru", "LEVEL1212ru", "24ru"},
        {-2, "th", "POINTS_TEMA_GAME-2th", "NIVELL_GAMEth", "NIVELL_GAME_MAXth", "LEVEL-2-2th", "-4th"},
        // The doubled mode wraps like a 32-bit sum.
        {1 << 30, "en", "POINTS_TEMA_GAME1073741824en", "NIVELL_GAMEen", "NIVELL_GAME_MAXen",
         "LEVEL10737418241073741824en", "-2147483648en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " " + c.lang);
        // Three cases share NIVELL_GAMEen, so a 12 left by an earlier one would hide a failed
        // write.
        prefs().deleteAll();
        prefs().setString("IDIOMA", c.lang);
        GamePref::saveGameMode(c.mode);
        // Five different numbers, so that two values swapped between keys cannot pass.
        GamePref::savePoints(11);
        GamePref::saveNivell(12);
        GamePref::saveNivellMaxArribat(13);
        GamePref::saveBestLevel(14);
        GamePref::saveBestScore(15);
        // The default of -1 tells a missing key from a stored zero, which matters for mode 0.
        EXPECT_EQ(prefs().getInt("game_mode", -1), c.mode);
        EXPECT_EQ(prefs().getInt(c.points, -1), 11);
        EXPECT_EQ(prefs().getInt(c.nivell, -1), 12);
        EXPECT_EQ(prefs().getInt(c.nivellMax, -1), 13);
        EXPECT_EQ(prefs().getInt(c.bestLevel, -1), 14);
        EXPECT_EQ(prefs().getInt(c.bestScore, -1), 15);
        EXPECT_EQ(GamePref::getPoints(), 11);
        EXPECT_EQ(GamePref::getNivell(), 12);
        EXPECT_EQ(GamePref::getNivellMaxArribat(), 13);
        EXPECT_EQ(GamePref::getBestLevel(), 14);
        EXPECT_EQ(GamePref::getBestScore(), 15);
    }
}

TEST_F(GamePrefTest, NewInstallationReadsZeroEverywhere) {
    EXPECT_EQ(GamePref::getGameMode(), 0);
    EXPECT_EQ(GamePref::getPoints(), 0);
    EXPECT_EQ(GamePref::getNivell(), 0);
    EXPECT_EQ(GamePref::getNivellMaxArribat(), 0);
    EXPECT_EQ(GamePref::getBestLevel(), 0);
    // This test stores neither mode nor language, yet the value is found under 0en.
    prefs().setInt("0en", 77);  // the best-score key of mode 0 is the digit 0 and the language
    EXPECT_EQ(GamePref::getBestScore(), 77);
}

TEST_F(GamePrefTest, BestValuesOnlyGrow) {
    prefs().setString("IDIOMA", "en");
    GamePref::saveGameMode(GamePref::TEMA_ALL);
    prefs().setInt("14en", 500);
    // An equal score leaves 500 in place, 499 is dropped and 501 replaces it.
    GamePref::saveBestScore(500);
    EXPECT_EQ(prefs().getInt("14en"), 500);
    GamePref::saveBestScore(499);
    EXPECT_EQ(prefs().getInt("14en"), 500);
    GamePref::saveBestScore(501);
    EXPECT_EQ(prefs().getInt("14en"), 501);

    prefs().setInt("LEVEL77en", 8);
    GamePref::saveBestLevel(3);
    EXPECT_EQ(prefs().getInt("LEVEL77en"), 8);
    GamePref::saveBestLevel(12);
    EXPECT_EQ(prefs().getInt("LEVEL77en"), 12);
}

TEST_F(GamePrefTest, BestScoreOfAnotherModeIgnoresTheStoredMode) {
    prefs().setString("IDIOMA", "es");
    GamePref::saveGameMode(GamePref::TEMA_ALL);
    prefs().setInt("6es", 640);
    // The argument alone picks the key, 3 + 3 = 6 and so 6es, while the call without one uses the
    // stored mode 7 and finds nothing under 14es.
    EXPECT_EQ(GamePref::getBestScore(GamePref::TEMA_3_HISTORIA), 640);
    EXPECT_EQ(GamePref::getBestScore(), 0);
}

TEST_F(GamePrefTest, PointsFollowTheModeStoredLast) {
    GamePref::saveGameMode(2);
    GamePref::savePoints(300);
    GamePref::saveGameMode(5);
    EXPECT_EQ(GamePref::getPoints(), 0);
    GamePref::saveGameMode(2);
    EXPECT_EQ(GamePref::getPoints(), 300);
}

TEST_F(GamePrefTest, EachLanguageKeepsItsOwnProgress) {
    prefs().setString("IDIOMA", "en");
    GamePref::saveNivell(7);
    prefs().setString("IDIOMA", "es");
    // The language is looked up again at this call; a value cached from "en" would give 7.
    EXPECT_EQ(GamePref::getNivell(), 0);
    GamePref::saveNivell(2);
    EXPECT_EQ(prefs().getInt("NIVELL_GAMEes"), 2);
    EXPECT_EQ(prefs().getInt("NIVELL_GAMEen"), 7);
    prefs().setString("IDIOMA", "en");
    EXPECT_EQ(GamePref::getNivell(), 7);
}

TEST_F(GamePrefTest, CloudSaveProgressIsAHashAndRestoresNothing) {
    // 0x23 is the ASCII code of the hash sign, the whole of the saved progress.
    EXPECT_EQ(GamePref::getProgress(), std::vector<uint8_t>{0x23});
    GamePref::saveGameMode(4);
    GamePref::savePoints(90);
    GamePref::saveProgress("anything");
    EXPECT_EQ(GamePref::getGameMode(), 4);
    EXPECT_EQ(GamePref::getPoints(), 90);
}
