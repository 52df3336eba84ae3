#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"

// The daily ladder: once per local calendar day, 21 questions drawn by the date alone (the same for
// every player of a language that day), played under the normal rules. Its result is kept per day in
// keys of its own; it never touches the topic bests and sends no leaderboard score.
class DailyLadder {
public:
    static inline const std::string kStreakKey = "daily_streak";
    static inline const std::string kLastDayKey = "daily_last_day";  // local midnight in ticks, as "dailyCoins"
    static inline const std::string kLongestKey = "daily_longest_streak";
    static inline const std::string kLevelKey = "daily_level_";    // + the day's ticks
    static inline const std::string kPointsKey = "daily_points_";  // + the day's ticks
    static constexpr int kLevels = 21;
    static constexpr int64_t kTicksPerDay = 864000000000LL;

    // The game being played (or whose results show) is the daily ladder; cleared by every other start.
    static inline bool active = false;

    static int64_t today();
    // The stored day last played, 0 when never, unreadable or outside the range of dates.
    static int64_t lastDay();
    static bool playedToday();
    // The streak as it stands today: kept while yesterday or today was played, 0 once a day was missed.
    static int32_t streak();
    static int32_t longestStreak();
    static int32_t resultLevel(int64_t day);
    static int32_t resultPoints(int64_t day);
    // Stores the result of the day's game, never below one already stored for that day.
    static void saveResult(int32_t level, int32_t points);

    // The question rows of `day` in the installed pack of the current language: one per level, from
    // the level's difficulty band, no row twice. Empty when the pack cannot be read.
    // `temas`, when given, gets each row's topic (1 to 6).
    static std::vector<int64_t> draw(int64_t day, std::vector<int>* temas = nullptr);
    // The topics of the rows of the daily game now played, level 1 first.
    static inline std::vector<int> temas;

    // The daily tile and menu entry: today's game, or today's result in a toast once it is played.
    // `owner` owns the toast.
    static void play(engine::Component* owner);
};

// The start screen's daily tile: the streak under its name.
class DailyTile : public engine::Component {
public:
    engine::Ref<engine::Text> textStreak;
    engine::Ref<engine::GameObject> markPlayed;  // shown once today's ladder is played

    void onEnable() override;
    void update() override;  // a language picked on this screen reaches the streak too
    void onClick();

private:
    void refresh();
    std::string shownLanguage_;
};
