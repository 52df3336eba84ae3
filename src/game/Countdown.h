#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/timing/Ticks.h"
#include "engine/ui/Graphics.h"

// What the overall countdown (Timer) and the question countdown (TimerSeconds) share: the time is kept
// in float fields that every frame lowers by the frame's duration, and shown in an optional text and bar.
class Countdown : public engine::Component {
public:
    float minutes = 0;      // stays 0 as the game uses the countdowns
    float seconds = 0;      // whole seconds left; -1 once run out
    float miliseconds = 0;  // hundredths left of the current second
    bool isTimeFinish = false;
    bool isPauseTime = true;  // nothing runs until startTime

    int32_t timeSeconds = 200;
    engine::Ref<engine::Text> textTime;
    engine::Ref<engine::Image> timeBar;
    bool changecolor = false;  // paint the bar in redColor the first time it drops below a tenth
    std::string redColor = "FF7676";

    // Switched off by the player: the clock shows that it is off and never runs out; the seconds it
    // has run still count (getSecondsToFinish).
    bool isOff = false;
    engine::Color offColor{0.42f, 0.47f, 0.6f, 1};  // the ring of a clock that is off
    engine::Ref<engine::GameObject> unit;           // the unit beside the time, hidden while off

    virtual void resetTime() = 0;
    // Resets, then releases the countdown after a short wait.
    void startTime();
    engine::Task quitPause();
    // Also cancels a release still waiting, so a pause right after startTime holds.
    void pause() {
        isPauseTime = true;
        ++release_;
    }
    // Only the seconds change; the text and the bar follow at the next frame.
    void upTime(int secondsUp) { seconds += float(secondsUp); }
    // Whole seconds run since the last reset, less the seconds added since.
    int getSecondsToFinish() const;
    // Seconds left, hundredths included; 0 once run out.
    double secondsLeft() const;

protected:
    explicit Countdown(double releaseWait) : releaseWait_(releaseWait) {}
    // Starts a new second when the current one is used up, then lowers the hundredths by this frame.
    void tick();
    // No hundredths left: the next tick starts a new second.
    void clearSecond();
    // The hundredths of the current second as the displays show them.
    int hundredths() const;
    void showBar();
    // Back to the bar's own colour after a warning (each new countdown starts unwarned).
    void clearWarning();
    // A clock that is off: its label says so, its ring is full in offColor; the seconds run are counted.
    void showOff();
    void countOff();
    void clearOff();

private:
    double releaseWait_;
    unsigned release_ = 0;  // the release in flight; a pause or a new start supersedes it
    bool warned_ = false;
    engine::Color barColor_{};  // the bar's own colour, put back when a new countdown starts
    engine::Ticks run_ = 0;     // ticked time since the reset
    engine::Ticks secondBegan_ = -engine::kTicksPerSecond;
    engine::Ticks offRun_ = 0;  // time run while off
    bool offShown_ = false;     // the ring wears offColor
    engine::Color onColor_{};   // and this is its own
};

// The layout fields and methods of both countdowns.
template <class C>
engine::Fields<C>& describeCountdown(engine::Fields<C>& f) {
    return f.field("timeSeconds", &Countdown::timeSeconds)
        .field("textTime", &Countdown::textTime)
        .field("timeBar", &Countdown::timeBar)
        .field("changecolor", &Countdown::changecolor)
        .field("redColor", &Countdown::redColor)
        .field("offColor", &Countdown::offColor)
        .field("unit", &Countdown::unit)
        .method("startTime", &Countdown::startTime)
        .method("resetTime", &Countdown::resetTime)
        .method("pause", &Countdown::pause)
        .method("upTime", &Countdown::upTime);
}
