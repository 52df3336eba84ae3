#pragma once
#include <cstdint>

#include "engine/timing/Ticks.h"

namespace engine {

// The clocks of the running frame, kept by the engine.
struct Time {
    Ticks ticks = 0;  // the game clock, in whole ticks; `time` is derived from it
    Ticks unscaledTicks = 0;
    double time = 0;       // the game clock in seconds: scaled
    double deltaTime = 0;  // this frame, scaled (the fixed step inside fixedUpdate)
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;
    double timeScale = 1;
    uint64_t frameCount = 0;

    // Whether the game clock has reached `at` seconds.
    bool reached(double at) const { return waitPassed(Ticks(0), toTicks(at), ticks); }
    // The same on the clock that a pause does not stop (the run's length, scripted presses).
    bool reachedUnscaled(double at) const { return waitPassed(Ticks(0), toTicks(at), unscaledTicks); }
    bool passedUnscaled(Ticks since, double seconds) const {
        return waitPassed(since, toTicks(seconds), unscaledTicks);
    }
    // Whether `seconds` of game time have passed since the game clock read `since`.
    bool passed(double since, double seconds) const { return waitPassed(toTicks(since), toTicks(seconds), ticks); }
};

}  // namespace engine
