/*
 * At start, adds a listener to the button on the same object that passes the source and clip to
 * ComponentSo::Play; without a button it does nothing.
 */
#include "shell/ClickSound.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "shell/ComponentSo.h"

void ClickSound::start() {
    auto* button = gameObject().getComponent<engine::Button>();
    if (!button) return;
    engine::Ref<ClickSound> self(this);
    button->onClick.addListener([self] {
        if (self) ComponentSo::Play(self->audioSource.get(), self->clip);
    });
}

LUMETTO_COMPONENT(ClickSound) { f.field("audioSource", &ClickSound::audioSource).field("clip", &ClickSound::clip); }
