#pragma once
#include <random>
#include <string>

#include "engine/app/Engine.h"

// Plays whole games through the screens as a player would: pointer presses at the controls' centres,
// a human reaction time before each answer, the right answer with the given probability, no jokers.
class Autoplay {
public:
    Autoplay(engine::Engine& engine, int games, int mode, double accuracy);
    int gamesPlayed() const { return played_; }
    // A screen never moved on: the run was stopped before its games were played.
    bool stuck() const { return stuck_; }

private:
    void onFrame();
    void onMainScene();
    void onGameScene();
    void onFinishScene();
    void press(engine::GameObject* target);
    engine::GameObject* dialogButton();

    engine::Engine& engine_;
    engine::FrameHook hook_;
    int games_, mode_;
    double accuracy_;
    int played_ = 0;
    bool stuck_ = false;
    std::mt19937 rng_;

    std::string scene_;
    double sceneSince_ = 0;   // game clock when the current scene opened
    bool acted_ = false;      // the one press of this scene (start and results screens) is done
    bool wasUsable_ = false;  // the answer buttons were usable last frame
    double answerAt_ = -1;    // game clock at which to press the answer of the question shown
};
