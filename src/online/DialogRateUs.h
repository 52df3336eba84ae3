#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

// Asks the player to rate the game once enough starts and days have passed; gives way to a notice
// shown on the same screen.
class DialogRateUs : public engine::Component {
public:
    // Layout field: the dialog root, hidden until the prompt is shown.
    engine::Ref<engine::GameObject> body;

    static constexpr int DAYS_UNTIL_PROMPT = 2;
    static constexpr int LAUNCH_UNTIL_PROMPT = 8;
    static inline const std::string kDontShowAgainKey = "dontShowAgainRate2";
    static inline const std::string kLaunchCountKey = "LaunchCount1";
    static inline const std::string kFirstLaunchKey = "FirtsLaunch";
    // The UTC clock; tests set their own.
    static inline std::function<std::time_t()> clock;

    static int64_t GetCurrentUnixTimestampMillis();
    static bool isDontShowAgain();
    static void dontShowAgain();
    static int32_t getLaunchCount();
    static void saveLaunchCount(int32_t count);
    static void upLaunchCount();
    static float getFirtsLaunch();
    static void saveFirtsLaunch();
    static int64_t daysToMilis() { return int64_t(DAYS_UNTIL_PROMPT) * 86400; }

    void start() override;

    engine::Button* buttonRateNow() const { return buttonRateNow_.get(); }
    engine::Button* buttonNoThanks() const { return buttonNoThanks_.get(); }

private:
    engine::Ref<engine::Button> buttonRateNow_, buttonNoThanks_;
};
