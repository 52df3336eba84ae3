#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Progress of the quiz in the settings store: the game mode, and per language the level, points and
// best values. Nothing is cached; every call reads or writes the store.
class GamePref {
public:
    static constexpr int TEMA_1_CIENCIA = 1;
    static constexpr int TEMA_2_ARTE_LITERATURA = 2;
    static constexpr int TEMA_3_HISTORIA = 3;
    static constexpr int TEMA_4_ENTRETENIMIENTO = 4;
    static constexpr int TEMA_5_GEOGRAFIA = 5;
    static constexpr int TEMA_6_ESPORTS = 6;
    static constexpr int TEMA_ALL = 7;

    static int32_t getGameMode();
    static void saveGameMode(int32_t gamemode);

    static int32_t getPoints();
    static void savePoints(int32_t points);

    static int32_t getNivell();
    static void saveNivell(int32_t nivell);

    static int32_t getNivellMaxArribat();
    static void saveNivellMaxArribat(int32_t nivell);

    static int32_t getBestLevel();
    // The best level of mode `game`, whatever mode is stored, among the games of the kind of the one
    // played last (assisted or not), or of the kind asked for.
    static int32_t getBestLevel(int32_t game);
    static int32_t getBestLevel(int32_t game, bool assisted);
    // Stores level only when it beats the best level.
    static void saveBestLevel(int32_t level);

    static int32_t getBestScore();
    // The best score of mode `game`, as getBestLevel(game) and getBestLevel(game, assisted) choose.
    static int32_t getBestScore(int32_t game);
    static int32_t getBestScore(int32_t game, bool assisted);
    // Stores score only when it beats the best score.
    static void saveBestScore(int32_t score);

    // The game being played (or just finished) was started with an assist (a clock longer or off): its
    // bests are kept apart from those of unassisted games, and no score goes to the leaderboard.
    static bool isAssistedGame();
    static void saveAssistedGame(bool assisted);

    // The cloud save slot's payload: "#" only; nothing is restored from it.
    static std::vector<uint8_t> getProgress();
    static void saveProgress(const std::string& progress);

    // The keys, for the current mode and language.
    static std::string keyPoints();
    static std::string keyNivell();
    static std::string keyNivellMax();
    static std::string keyBestLevel();
    static std::string keyBestScore(int32_t game);
};
