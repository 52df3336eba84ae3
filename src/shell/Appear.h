#pragma once
#include "engine/scene/Component.h"
#include "shell/SmoothDamp.h"

// A control that slides home from an offset each time it is shown.
class Appear : public engine::Component {
public:
    Vec3 distance;
    float delay = 0;
    float smoothTime = 0.5f;

    Vec3 startPos;
    bool move = false;
    Vec3 velocity;

    void awake() override;
    void onEnable() override;
    void fixedUpdate() override;

private:
    engine::Task startMoving();
};
