/*
 * Drives the game from a frame hook, pressing controls through injected taps until the wanted
 * number of games is played. Each frame onFrame notices a change of scene, resets the per-scene
 * state, checks the time limit and hands over to the handler of the open scene. The handlers share
 * sceneSince_ for their waits and acted_ for presses that must happen once. A run that cannot go
 * on sets stuck_ before it asks the engine to quit, which play turns into a failing exit status.
 */
#include "Autoplay.h"

#include <cstdio>

#include "coins/CoinsHelper.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/ButtonAnswer.h"
#include "game/CanvasGame.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"
#include "online/DialogNotification.h"
#include "online/DialogRateUs.h"
#include "shell/DialogRules.h"

namespace {
constexpr double kSettle = 0.5;        // a player looks before pressing on a new screen
constexpr double kResultsWait = 3.0;   // time spent on the results screen
constexpr double kSceneLimit = 900.0;  // a screen that never moves on is a stuck run
}  // namespace

Autoplay::Autoplay(engine::Engine& engine, int games, int mode, double accuracy)
    : engine_(engine), games_(games), mode_(mode), accuracy_(accuracy), rng_(engine::random::makeGenerator()) {
    // The hook captures this, so it must not run after this object is gone; play destroys its
    // Autoplay before the engine.
    hook_ = engine_.addFrameHook([this] { onFrame(); });
}

void Autoplay::press(engine::GameObject* target) {
    if (!target) return;
    engine::RectF r = target->worldRect();
    // The tap lands on the middle of the rectangle: x 100 and width 200 give 200. It goes through
    // the input and not straight to the button's listeners.
    engine_.input().injectTap(r.x + r.w / 2, r.y + r.h / 2);
}

void Autoplay::onFrame() {
    if (!engine_.scene()) {
        // The first screen's layout did not load (the engine said why): nothing will ever open.
        engine::log::error("autoplay: no screen is open; stopping");
        stuck_ = true;
        engine_.services().quit();
        return;
    }
    double now = engine_.time().time;
    if (engine_.sceneName() != scene_ || engine_.scene() == nullptr) {
        // State left from the scene before would block the new one: acted_ still true would stop
        // its only press, and an old answerAt_ could fire at once.
        scene_ = engine_.sceneName();
        sceneSince_ = now;
        acted_ = false;
        wasUsable_ = false;
        answerAt_ = -1;
    }
    // Presses on dialogs move sceneSince_ forward, so the limit counts from the last of them, or
    // from the scene's opening when there was none.
    if (now - sceneSince_ > kSceneLimit) {
        engine::log::error("autoplay: stuck on " + scene_ + "; stopping");
        stuck_ = true;
        engine_.services().quit();
        return;
    }
    if (scene_ == "MainScene")
        onMainScene();
    else if (scene_ == "GameScene")
        onGameScene();
    else if (scene_ == "FinishGameScene")
        onFinishScene();
}

// A notice or the rate prompt is answered as a player would: put off or declined, or its only button.
engine::GameObject* Autoplay::dialogButton() {
    auto shown = [](engine::Button* b) {
        return b && b->gameObject().activeInHierarchy() ? &b->gameObject() : nullptr;
    };
    for (DialogNotification* n : engine_.scene()->activeComponents<DialogNotification>()) {
        engine::GameObject* body = n->gameObject().find("Body");
        if (!body || !body->activeInHierarchy()) continue;
        // The first button on show wins, so the main one is pressed when neither of the others is
        // there.
        for (engine::Button* b : {n->secondButton(), n->thirdButton(), n->mainButton()})
            if (auto* go = shown(b)) return go;
    }
    // The first game's rules cards: autoplay knows the rules.
    for (DialogRules* r : engine_.scene()->activeComponents<DialogRules>())
        if (auto* go = shown(r->buttonSkip.get())) return go;
    for (DialogRateUs* r : engine_.scene()->activeComponents<DialogRateUs>()) {
        if (!r->body || !r->body->activeInHierarchy()) continue;
        for (engine::Button* b : {r->buttonNoThanks(), r->buttonRateNow()})
            if (auto* go = shown(b)) return go;
    }
    return nullptr;
}

void Autoplay::onMainScene() {
    if (acted_ || engine_.time().time - sceneSince_ < kSettle) return;
    if (engine::GameObject* b = dialogButton()) {
        press(b);
        sceneSince_ = engine_.time().time;  // looks again before the next press
        return;
    }
    engine::GameObject* button = engine_.scene()->findActive("ButtonMode" + std::to_string(mode_));
    // acted_ stays false here, so the search is repeated each frame until the button is active.
    if (!button) return;
    acted_ = true;
    press(button);
}

void Autoplay::onGameScene() {
    if (!DataBaseAccess::installFailure.empty()) {
        // A player would see the message and its retry; a headless run has nobody to press it.
        engine::log::error("autoplay: the question pack cannot be installed (" + DataBaseAccess::installFailure +
                           "); stopping");
        stuck_ = true;
        engine_.services().quit();
        return;
    }
    if (engine::GameObject* b = dialogButton()) {
        // While a dialog is up no answer is given, even before its press is due. Dialogs that
        // follow one another are pressed at least kSettle apart, because each press restarts the
        // wait.
        if (engine_.time().time - sceneSince_ >= kSettle) {
            press(b);
            sceneSince_ = engine_.time().time;
        }
        return;
    }
    auto games = engine_.scene()->activeComponents<CanvasGame>();
    if (games.empty()) return;
    CanvasGame* game = games.front();
    ButtonAnswer* a = game->buttonAnswer1.get();
    ButtonAnswer* b = game->buttonAnswer2.get();
    if (!a || !b) return;
    auto* ba = a->gameObject().getComponent<engine::Button>();
    auto* bb = b->gameObject().getComponent<engine::Button>();
    bool usable = ba && bb && ba->isInteractable() && bb->isInteractable() && game->isGameOver;
    double now = engine_.time().time;
    // The reaction time is drawn once, when the buttons become usable. Usable at 10.0 with a draw
    // of 0.7 sets the press for 10.7; drawing it each frame would keep moving that moment.
    if (usable && !wasUsable_) {
        std::uniform_real_distribution<double> reaction(0.4, 1.2);
        answerAt_ = now + reaction(rng_);
    }
    wasUsable_ = usable;
    if (!usable || answerAt_ < 0 || now < answerAt_) return;
    // Cleared so that a question gets one press; the next time is set after the buttons have been
    // unusable and become usable again.
    answerAt_ = -1;
    std::bernoulli_distribution right(accuracy_);
    // Answers are numbered 0 and 1, so 1 - correctAnswer is the wrong one: a correctAnswer of 1
    // gives 0, the first button.
    int pick = right(rng_) ? game->correctAnswer : 1 - game->correctAnswer;
    press(pick == 0 ? &a->gameObject() : &b->gameObject());
}

void Autoplay::onFinishScene() {
    if (acted_ || engine_.time().time - sceneSince_ < kResultsWait) return;
    acted_ = true;
    ++played_;
    std::printf("game %d: mode %d, level %d, points %d, coins %d\n", played_, GamePref::getGameMode(),
                GamePref::getNivellMaxArribat() - 1, GamePref::getPoints(), CoinsHelper::getCoins());
    // Flushed at once so that a reader behind a pipe sees each game as it ends.
    std::fflush(stdout);
    if (played_ >= games_) {
        engine_.services().quit();
        return;
    }
    press(engine_.scene()->findActive("ButtonNextGame"));
}
