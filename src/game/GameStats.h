#pragma once
#include <cstdint>
#include <map>
#include <string>

// What a player has done over all games, in keys of its own in the settings store: games finished,
// time played, questions answered and answered right per topic, and per language which questions of
// the pack have been seen. No key of the game's progress is read or written here.
class GameStats {
public:
    static inline const std::string kGamesKey = "stats_games";
    static inline const std::string kSecondsKey = "stats_seconds";
    static inline const std::string kAskedKey = "stats_asked_";  // + topic 1 to 6
    static inline const std::string kRightKey = "stats_right_";  // + topic 1 to 6
    static inline const std::string kSeenKey = "stats_seen_";    // + language: rows seen, as hex bits

    static void recordGame();
    static void recordSeconds(double seconds);
    // An answer (or a question run out) on a question of `topic` (1 to 6); others are not counted.
    static void recordAnswer(int topic, bool right);
    static void recordSeen(int64_t rowid);

    static int32_t games();
    static int32_t seconds();
    static int32_t asked(int topic);
    static int32_t right(int topic);
    // Right answers in percent, rounded; -1 when nothing was asked.
    static int percentRight(int topic);
    static int percentRightAll();
    static bool seen(int64_t rowid);
    // Rows seen in the current language, per topic (1 to 6), out of the rows the pack has per topic.
    struct Seen {
        int32_t seen = 0, total = 0;
    };
    static std::map<int, Seen> seenByTopic();

    // The bit string of a stored value, empty when it is not one (a damaged value starts afresh).
    static std::string bits(const std::string& stored);
};
