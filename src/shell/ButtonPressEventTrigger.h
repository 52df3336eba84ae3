#pragma once
#include <string>

#include "engine/scene/Component.h"

// A control that opens a scene when the pointer that pressed it is released.
class ButtonPressEventTrigger : public engine::Component {
public:
    std::string SceneName;

    bool handlesPointer() const override { return true; }
    void onPointerUp(const engine::PointerEvent&, bool inside) override;
};
