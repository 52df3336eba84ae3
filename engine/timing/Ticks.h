#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

// The game clock counts whole ticks and derives seconds from them: a sum of frame times is exact, so
// whether a wait has passed is one integer comparison and no caller needs an epsilon.
using Ticks = int64_t;
// 1/60 s, 1/50 s and every whole millisecond are whole ticks.
inline constexpr Ticks kTicksPerSecond = 600000;

inline Ticks toTicks(double seconds) {
    const double t = std::round(seconds * double(kTicksPerSecond));
    constexpr double kMax = 9.0e18;  // beyond any run; keeps "no limit" values finite
    return t >= kMax ? Ticks(kMax) : t <= -kMax ? Ticks(-kMax) : Ticks(t);
}
inline double toSeconds(Ticks t) { return double(t) / double(kTicksPerSecond); }

// Whether `length` has passed since `since`, at `now`. Every wait of the engine and the game asks this.
inline bool waitPassed(Ticks since, Ticks length, Ticks now) { return now - since >= length; }
inline bool waitPassed(double since, double length, double now) {
    return waitPassed(toTicks(since), toTicks(length), toTicks(now));
}

}  // namespace engine
