#pragma once
#include "game/Countdown.h"

// The overall countdown of a game, in whole seconds. It sits on the game screen's own object.
class Timer : public Countdown {
public:
    Timer() : Countdown(0.1) {}

    void resetTime() override;
    void update() override;

private:
    void showTime();
};
