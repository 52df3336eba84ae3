#pragma once
#include "engine/scene/Component.h"

// Removes itself (only this component) a set time after it starts.
class Destroy : public engine::Component {
public:
    float seconds = 0;
    void start() override;

private:
    engine::Task destroyLater();
};
