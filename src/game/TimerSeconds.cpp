/*
 * Runs the countdown of one question and shows it as seconds and hundredths. Each update first
 * asks canvasGame whether the overall time is over, which halts the counting, then ticks, checks
 * for the end and redraws. Without a canvasGame it counts on its own.
 */
#include "game/TimerSeconds.h"

#include <cstdio>
#include <string>

#include "common/Logs.h"

void TimerSeconds::resetTime() {
    if (timeSeconds >= 60)
        Logs::warn("TimerSeconds: timeSeconds " + std::to_string(timeSeconds) +
                   " is 60 or more; its minutes are not counted down");
    isTimeFinish = false;
    clearWarning();
    clearOff();
    minutes = float(timeSeconds / 60);
    seconds = float(timeSeconds % 60);
    clearSecond();
    showTime();
}

void TimerSeconds::update() {
    const bool globalOver = canvasGame && canvasGame->isFinishGlobalTime();
    if (isOff) {
        if (!isPauseTime && !globalOver) countOff();
        showOff();
        return;
    }
    // Unlike Timer it does not test isTimeFinish: once run out, seconds stays at -1 and only the
    // hundredths keep cycling.
    if (!isPauseTime && !globalOver) tick();
    if (seconds < 0 && !isTimeFinish) {
        // Set once until resetTime clears it, so the buttons are disabled a single time. It also
        // makes showTime leave the "0:00" alone.
        isTimeFinish = true;
        if (textTime) textTime->setText("0:00");
        if (canvasGame) canvasGame->inhabilitarButtonsResposta();
    }
    showTime();
}

void TimerSeconds::showTime() {
    if (isOff) {
        showOff();
        return;
    }
    if (textTime && !isTimeFinish) {
        char buf[32];
        // Hundredths are padded to two digits: 7 seconds and 5 hundredths print as "7:05".
        std::snprintf(buf, sizeof buf, "%.0f:%02d", double(seconds), hundredths());
        textTime->setText(buf);
    }
    showBar();
}

LUMETTO_COMPONENT(TimerSeconds) { describeCountdown(f).field("canvasGame", &TimerSeconds::canvasGame); }
