#include "game/Countdown.h"

#include <cmath>
#include <limits>

#include "engine/app/Engine.h"
#include "shell/ColorUtil.h"

void Countdown::startTime() {
    resetTime();
    startCoroutine(quitPause());
}

engine::Task Countdown::quitPause() {
    const unsigned mine = ++release_;
    co_await engine::wait(releaseWait_);
    if (mine == release_) isPauseTime = false;
}

int Countdown::getSecondsToFinish() const {
    float run = float(timeSeconds) - (minutes * 60.f + seconds);
    // Truncated toward zero; extra time can make it negative.
    double t = std::trunc(double(run));
    if (!(t > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (t > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return int(t);
}

void Countdown::tick() {
    // At a steady 60 frames a second, 60 float steps of 1.6666667 leave about 3e-5 instead of 0; counted
    // as left over, every second would last 61 frames and its hundredths would tick back up to 01.
    constexpr float kUsedUp = 1e-3f;
    if (miliseconds <= kUsedUp) {
        if (seconds >= 0) seconds -= 1;
        miliseconds = 100;
    }
    miliseconds -= float(engine().time().deltaTime) * 100.f;
}

int Countdown::hundredths() const { return std::abs(int(std::trunc(miliseconds))); }

void Countdown::showBar() {
    if (!timeBar) return;
    float fill = timeSeconds > 0 ? (seconds + float(hundredths()) / 100.f) / float(timeSeconds) : 0.f;
    timeBar->setFillAmount(fill);  // above 1 after extra time: a full bar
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
