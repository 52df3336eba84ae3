/*
 * Shows the saved read-aloud setting as one of two images and flips it when the button on the same
 * object is pressed.
 */
#include "i18n/ReadAloudSwitch.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "i18n/TextToSpeechZorvan.h"

void ReadAloudSwitch::showState() {
    if (auto* i = imageSwitch.get()) i->sprite = TextToSpeechZorvan::isSound() ? spriteOn : spriteOff;
}

void ReadAloudSwitch::toggle() {
    // The image follows the setting as saved, not an assumed flip, so without a speech component
    // it stays as it was.
    if (auto* tts = TextToSpeechZorvan::instance()) tts->toggleSound();
    showState();
}

void ReadAloudSwitch::start() {
    showState();
    if (auto* b = gameObject().getComponent<engine::Button>()) {
        engine::Ref<ReadAloudSwitch> self(this);
        b->onClick.addListener([self] {
            if (self) self->toggle();
        });
    }
}

LUMETTO_COMPONENT(ReadAloudSwitch) {
    f.field("imageSwitch", &ReadAloudSwitch::imageSwitch)
        .field("spriteOn", &ReadAloudSwitch::spriteOn)
        .field("spriteOff", &ReadAloudSwitch::spriteOff)
        .method("toggle", &ReadAloudSwitch::toggle);
}
