#include "game/GamePause.h"

#include <cstdio>
#include <string>

#include "engine/app/Input.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Time.h"
#include "engine/ui/Graphics.h"
#include "game/CanvasGame.h"
#include "game/Timer.h"
#include "game/TimerSeconds.h"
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
    if (held_ && !heldReported_) {
        heldReported_ = true;
        report("pause");
    }
    if (context().input().backgrounded()) pause();
    // The card or the question may also be closed by the back key: the time runs again then.
    const bool open = (pauseCard && pauseCard->activeSelf()) || (leaveDialog && leaveDialog->activeSelf());
    if (open != held_) hold(open);
    // Opaque: a held game shows no question and no answers to think over.
    for (auto* body : {pauseCard.get(), leaveDialog.get()})
        if (body && body->activeSelf())
            if (auto* backdrop = body->getComponent<engine::Image>()) backdrop->color.a = 1;
}

namespace {
std::string reading(const Countdown* clock) {
    if (!clock) return "none";
    if (clock->isOff) return "off";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", clock->secondsLeft());
    return buf;
}
}  // namespace

void GamePause::hold(bool on) {
    held_ = on;
    context().time().timeScale = on ? 0.0 : 1.0;
    // The frame that paused still runs its own time in the clocks updated after this one: where they
    // stand is told at the next frame, the first held one.
    heldReported_ = !on;
    if (!on) report("resume");
}

// Where both clocks stand, so a held game can be seen to lose no time.
void GamePause::report(const char* what) const {
    if (auto* game = gameObject().getComponent<CanvasGame>())
        engine::log::info(std::string(what) + ": question " + reading(game->timerPregunta.get()) + ", game " +
                          reading(game->timer));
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
