/*
 * Counts game time in integer ticks and derives from them the float fields that the bar and the
 * remaining-time queries read. A start resets the clock and frees it after a wait; ticking then
 * moves it on. A warning or a switched-off clock swaps the bar's colour, with a flag and the saved
 * colour kept until the matching clear call puts it back.
 */
#include "game/Countdown.h"

#include <cmath>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Time.h"
#include "i18n/Idioma.h"
#include "shell/ColorUtil.h"

void Countdown::startTime() {
    resetTime();
    startCoroutine(quitPause());
}

engine::Task Countdown::quitPause() {
    // Two starts within the wait leave two coroutines alive. Only the later one still matches the
    // counter when it wakes, so the earlier one cannot release the clock too soon.
    const unsigned mine = ++release_;
    co_await engine::wait(releaseWait_);
    if (mine == release_) isPauseTime = false;
}

int Countdown::getSecondsToFinish() const {
    if (isOff) return int(offRun_ / engine::kTicksPerSecond);
    // With 200 seconds set and 150 left this gives 50; with 210 left after extra time it gives
    // -10.
    float run = float(timeSeconds) - (minutes * 60.f + seconds);
    // Truncated toward zero; extra time can make it negative.
    double t = std::trunc(double(run));
    // The negated comparison also catches NaN, whose cast to int would be undefined, like that of
    // an out-of-range double.
    if (!(t > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (t > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return int(t);
}

double Countdown::secondsLeft() const {
    if (seconds < 0) return 0;
    return double(minutes) * 60 + double(seconds) + double(miliseconds) / 100;
}

void Countdown::clearSecond() {
    miliseconds = 0;
    run_ = 0;
    secondBegan_ = -engine::kTicksPerSecond;  // used up: the first tick starts a second
}

void Countdown::tick() {
    // A frame of no game time (the game held) counts nothing, nor starts a second.
    if (!(context().time().deltaTime > 0)) return;
    // Counted in clock ticks, a second of 60 frames is used up after exactly 60 of them.
    if (engine::waitPassed(secondBegan_, engine::kTicksPerSecond, run_)) {
        // Stops at -1, so a countdown that has run out does not sink further.
        if (seconds >= 0) seconds -= 1;
        secondBegan_ = run_;
    }
    // Added after the check, so a fresh 20 becomes 19 with about 98 hundredths after one frame at
    // 60 per second.
    run_ += engine::toTicks(context().time().deltaTime);
    miliseconds = float(engine::toSeconds(secondBegan_ + engine::kTicksPerSecond - run_) * 100.0);
}

int Countdown::hundredths() const { return std::abs(int(std::trunc(miliseconds))); }

void Countdown::showBar() {
    if (!timeBar) return;
    float fill = timeSeconds > 0 ? (seconds + float(hundredths()) / 100.f) / float(timeSeconds) : 0.f;
    timeBar->setFillAmount(fill);  // above 1 after extra time: a full bar
    // Of 200 seconds, 19.50 left fills 0.0975 and triggers this. The flag keeps a later frame from
    // saving the warning colour as the bar's own.
    if (changecolor && !warned_ && fill < 0.1f) {
        warned_ = true;
        barColor_ = timeBar->color;
        timeBar->color = ColorUtil::hexToColor(redColor);
    }
}

void Countdown::clearWarning() {
    if (!warned_) return;
    warned_ = false;
    if (timeBar) timeBar->color = barColor_;
}

void Countdown::showOff() {
    if (textTime) textTime->setText(Idioma::getText("off"));
    if (auto* u = unit.get(); u && u->activeSelf()) u->setActive(false);
    if (!timeBar) return;
    timeBar->setFillAmount(1.f);
    if (!offShown_) {
        offShown_ = true;
        onColor_ = timeBar->color;
        timeBar->color = offColor;
    }
}

void Countdown::countOff() { offRun_ += engine::toTicks(context().time().deltaTime); }

void Countdown::clearOff() {
    offRun_ = 0;
    if (auto* u = unit.get(); u && !u->activeSelf()) u->setActive(true);
    if (!offShown_) return;
    offShown_ = false;
    if (timeBar) timeBar->color = onColor_;
}
