#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Button.h"

// The sound-effects switch on a button; its image shows the stored state. Read-aloud has its own switch.
class ComponentSo : public engine::Component {
public:
    static inline const std::string SO = "ComponentSoss";

    std::string soOn;   // sprite while sound is on
    std::string soOff;  // sprite while sound is off

    static bool isSound();
    static void saveSound(bool isSound);
    // Plays so on audio only while sound is on.
    static void Play(engine::AudioSource* audio, const engine::AudioClip& so);

    void putSoundImage();
    void toggle();
    void start() override;

private:
    engine::Ref<engine::Button> b;
};
