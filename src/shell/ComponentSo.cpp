/*
 * Everything follows one stored flag: Play asks it before each clip, toggle flips it, and the
 * button's sprite is worked out from it again. start binds b before the first putSoundImage, which
 * does nothing without a button.
 */
#include "shell/ComponentSo.h"

#include "common/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

// A key that was never stored reads as 1, so sound starts out on.
bool ComponentSo::isSound() { return Prefs::getInt(SO, 1) == 1; }

void ComponentSo::saveSound(bool on) { Prefs::setInt(SO, on ? 1 : 0); }

void ComponentSo::Play(engine::AudioSource* audio, const engine::AudioClip& so) {
    if (!audio || !isSound()) return;
    audio->setClip(so);
    audio->play();
}

void ComponentSo::putSoundImage() {
    if (!b) return;
    // The button's target graphic wins; an Image on the same object is the fallback.
    engine::Image* image = b->targetGraphic ? b->targetGraphic.get() : b->gameObject().getComponent<engine::Image>();
    if (image) image->sprite = isSound() ? soOn : soOff;
}

void ComponentSo::toggle() {
    saveSound(!isSound());
    putSoundImage();
}

void ComponentSo::start() {
    b.reset(gameObject().getComponent<engine::Button>());
    putSoundImage();
    engine::Ref<ComponentSo> self(this);
    if (b)
        b->onClick.addListener([self] {
            if (self) self->toggle();
        });
}

LUMETTO_COMPONENT(ComponentSo) { f.field("soOn", &ComponentSo::soOn).field("soOff", &ComponentSo::soOff); }
