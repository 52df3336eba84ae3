#include "game/GamePause.h"

#include "engine/app/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Time.h"
#include "engine/ui/Graphics.h"
#include "shell/DialogShown.h"

void GamePause::start() {
    engine::Ref<GamePause> self(this);
    if (auto* b = buttonPause.get())
        b->onClick.addListener([self] {
            if (self) self->pause();
        });
}

void GamePause::pause() {
    auto* card = pauseCard.get();
    if (!card || card->activeSelf()) return;
    card->setActive(true);
    if (card->parent()) DialogShown::notify(*card->parent());
    hold(true);
}

void GamePause::resume() {
    if (auto* card = pauseCard.get()) card->setActive(false);
}

void GamePause::update() {
    if (context().input().backgrounded()) pause();
    // The card or the question may also be closed by the back key: the time runs again then.
    const bool open = (pauseCard && pauseCard->activeSelf()) || (leaveDialog && leaveDialog->activeSelf());
    if (open != held_) hold(open);
    // Opaque: a held game shows no question and no answers to think over.
    for (auto* body : {pauseCard.get(), leaveDialog.get()})
        if (body && body->activeSelf())
            if (auto* backdrop = body->getComponent<engine::Image>()) backdrop->color.a = 1;
}

void GamePause::hold(bool on) {
    held_ = on;
    context().time().timeScale = on ? 0.0 : 1.0;
}

void GamePause::onDisable() {
    if (held_) hold(false);  // leaving the game: the next screen's time runs
}

LUMETTO_COMPONENT(GamePause) {
    f.field("pauseCard", &GamePause::pauseCard)
        .field("leaveDialog", &GamePause::leaveDialog)
        .field("buttonPause", &GamePause::buttonPause)
        .method("pause", &GamePause::pause)
        .method("resume", &GamePause::resume);
}
