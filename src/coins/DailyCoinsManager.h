#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Component.h"

// Ten coins once per calendar day, with the daily toast and its coin burst, each time its screen is shown.
class DailyCoinsManager : public engine::Component {
public:
    // The daily amount; the toast's coin burst reads it too.
    static inline int coinsToUp = 10;
    static inline const std::string key = "dailyCoins";
    static inline const std::string toastTemplate = "CanvasToastDailyCoins";
    // The local wall clock; tests set their own.
    static inline std::function<std::time_t()> clock;

    engine::Ref<engine::GameObject> coinsUpMeter;
    int32_t grantedCoins = 0;  // granted by this showing and not settled yet

    // The last tick of 9999-12-31, the end of the range of dates.
    static constexpr int64_t kMaxTicks = 3155378975999999999LL;

    // The stored day of the last grant, in ticks; 0 when none, unreadable or outside the range of dates.
    static int64_t getTicks();
    // A stored day: decimal ticks within the range of dates, white space around allowed.
    static std::optional<int64_t> parseTicks(const std::string& stored);
    // Stores today's local midnight in ticks.
    static void saveTicks();
    // Local midnight of the day of t, in 100-ns ticks since 0001-01-01 on the proleptic Gregorian calendar.
    static int64_t midnightTicks(std::time_t t);
    void showToast(const std::string& text, float seconds);

    void onEnable() override;
    void onDisable() override;

private:
    // No dialog is open and no other toast is up.
    bool screenClear();
    engine::Task showWhenClear(std::string text, float seconds);
    engine::Task removeToasts(float seconds);
    engine::Ref<engine::GameObject> toast_;  // the toast and burst this grant shows
};
