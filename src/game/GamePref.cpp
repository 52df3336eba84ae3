/*
 * Builds the settings keys of the quiz's progress and reads or writes the 32-bit values under
 * them. A key is put together again at each call from the stored mode, the stored assisted flag
 * and the current language, as far as that value depends on them. Mode and flag must therefore be
 * saved before a game's points or bests, or these land under another game's key.
 */
#include "game/GamePref.h"

#include "common/Int32.h"
#include "common/Logs.h"
#include "common/Prefs.h"
#include "i18n/Idioma.h"

namespace {
std::string mode() { return std::to_string(GamePref::getGameMode()); }
// The bests of assisted games carry this in front of their keys.
std::string prefix(bool assisted) { return assisted ? "ASSISTED_" : ""; }
// The mode stands in the key twice: mode 3 gives "LEVEL33" and then the language, with "ASSISTED_"
// in front for an assisted game.
std::string bestLevelKey(int32_t game, bool assisted) {
    const std::string m = std::to_string(game);
    return prefix(assisted) + "LEVEL" + m + m + Idioma::getIdioma();
}
// The doubled mode, wrapped as stored data is, then the language.
std::string bestScoreKey(int32_t game, bool assisted) {
    // Mode 3 gives "6" and then the language. The mode is widened to 64 bits first, so the
    // doubling itself cannot overflow.
    return prefix(assisted) + std::to_string(wrapInt32(int64_t(game) * 2)) + Idioma::getIdioma();
}
}  // namespace

std::string GamePref::keyPoints() { return "POINTS_TEMA_GAME" + mode() + Idioma::getIdioma(); }
// No mode in this key or the next: all modes of a language share one level and one highest level.
std::string GamePref::keyNivell() { return "NIVELL_GAME" + Idioma::getIdioma(); }
std::string GamePref::keyNivellMax() { return "NIVELL_GAME_MAX" + Idioma::getIdioma(); }
std::string GamePref::keyBestLevel() { return bestLevelKey(getGameMode(), isAssistedGame()); }
std::string GamePref::keyBestScore(int32_t game) { return bestScoreKey(game, isAssistedGame()); }

// Only a stored 1 means assisted; a missing value reads as unassisted.
bool GamePref::isAssistedGame() { return Prefs::getInt("GAME_ASSISTED", 0) == 1; }
void GamePref::saveAssistedGame(bool assisted) { Prefs::setInt("GAME_ASSISTED", assisted ? 1 : 0); }

int32_t GamePref::getGameMode() { return Prefs::getInt("game_mode", 0); }
void GamePref::saveGameMode(int32_t gamemode) { Prefs::setInt("game_mode", gamemode); }

int32_t GamePref::getPoints() { return Prefs::getInt(keyPoints(), 0); }
void GamePref::savePoints(int32_t points) { Prefs::setInt(keyPoints(), points); }

int32_t GamePref::getNivell() { return Prefs::getInt(keyNivell(), 0); }
void GamePref::saveNivell(int32_t nivell) { Prefs::setInt(keyNivell(), nivell); }

int32_t GamePref::getNivellMaxArribat() { return Prefs::getInt(keyNivellMax(), 0); }
void GamePref::saveNivellMaxArribat(int32_t nivell) { Prefs::setInt(keyNivellMax(), nivell); }

int32_t GamePref::getBestLevel() { return Prefs::getInt(keyBestLevel(), 0); }
int32_t GamePref::getBestLevel(int32_t game) { return getBestLevel(game, isAssistedGame()); }
int32_t GamePref::getBestLevel(int32_t game, bool assisted) { return Prefs::getInt(bestLevelKey(game, assisted), 0); }
void GamePref::saveBestLevel(int32_t level) {
    // An equal level writes nothing. A missing best reads as 0, so a first level of 0 or less is
    // not stored either.
    if (getBestLevel() >= level) return;
    Prefs::setInt(keyBestLevel(), level);
}

int32_t GamePref::getBestScore() { return getBestScore(getGameMode()); }
int32_t GamePref::getBestScore(int32_t game) { return getBestScore(game, isAssistedGame()); }
int32_t GamePref::getBestScore(int32_t game, bool assisted) { return Prefs::getInt(bestScoreKey(game, assisted), 0); }
void GamePref::saveBestScore(int32_t score) {
    if (getBestScore() >= score) return;
    Prefs::setInt(keyBestScore(getGameMode()), score);
}

std::vector<uint8_t> GamePref::getProgress() { return {'#'}; }
void GamePref::saveProgress(const std::string& progress) { Logs::info(progress); }
