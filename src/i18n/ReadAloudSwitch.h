#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphics.h"

// The menu's read-aloud switch: a button whose image shows whether read-aloud is on; a press turns it
// on or off.
class ReadAloudSwitch : public engine::Component {
public:
    engine::Ref<engine::Image> imageSwitch;
    std::string spriteOn;
    std::string spriteOff;

    void showState();
    void toggle();
    void start() override;
};
