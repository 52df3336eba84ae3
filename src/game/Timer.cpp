/*
 * Runs a game's overall countdown: resetTime loads the full time, and update moves it on unless it
 * is paused, finished or off.
 */
#include "game/Timer.h"

#include <string>

void Timer::resetTime() {
    isTimeFinish = false;
    clearWarning();
    clearOff();
    seconds = float(timeSeconds);
    clearSecond();
    showTime();
}

void Timer::update() {
    if (isOff) {
        if (!isPauseTime) countOff();
        showOff();
        return;
    }
    if (!isPauseTime && !isTimeFinish) {
        tick();
        showTime();
    }
    // The end comes below zero, so 0 still gets its turn. The "0" replaces the -1 that showTime
    // has just printed.
    if (seconds < 0 && !isTimeFinish) {
        isTimeFinish = true;
        if (textTime) textTime->setText("0");
    }
}

void Timer::showTime() {
    if (isOff) {
        showOff();
        return;
    }
    // seconds is always whole, so "{0}" prints it without decimals.
    if (textTime) textTime->setText(std::to_string(static_cast<long long>(seconds)));
    showBar();
}

LUMETTO_COMPONENT(Timer) { describeCountdown(f); }
