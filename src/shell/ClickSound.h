#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Animation.h"

// Plays a click when the button on its own object is pressed, behind the sound switch. A button that is
// not usable takes no press and so makes no sound.
class ClickSound : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClip clip;

    void start() override;
};
