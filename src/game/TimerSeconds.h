#pragma once
#include "game/Countdown.h"
#include "game/TimerOwner.h"

// The countdown of the current question, in seconds and hundredths. It never counts minutes down, so its
// length stays below 60 seconds.
class TimerSeconds : public Countdown {
public:
    engine::Ref<TimerOwner> canvasGame;

    TimerSeconds() : Countdown(0.01) {}

    void resetTime() override;
    void update() override;

private:
    void showTime();
};
