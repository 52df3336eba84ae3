#pragma once

// What the question countdown needs from the screen that owns it (the game screen controller).
class TimerOwner {
public:
    virtual ~TimerOwner() = default;
    // The overall time is over: the question countdown stops counting.
    virtual bool isFinishGlobalTime() const = 0;
    // Both answer buttons become unusable; called once when the question countdown runs out.
    virtual void inhabilitarButtonsResposta() = 0;
};
