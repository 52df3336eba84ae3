#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

// Fires onDoubleClick after numeberOfClicks taps on its control within clickdelay seconds of the first.
class DoubleClick : public engine::Component {
public:
    int32_t numeberOfClicks = 2;
    float clickdelay = 0.5f;
    engine::Event onDoubleClick;

    float clicked = 0;
    double clicktime = 0;

    bool handlesPointer() const override { return true; }
    void onPointerDown(const engine::PointerEvent&) override;
};
