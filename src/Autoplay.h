#pragma once
#include <random>

namespace engine {
class Engine;
}

// Plays whole games through the screens as a player would: pointer presses at the controls' centres.
class Autoplay {
public:
    Autoplay(engine::Engine& engine, int games, int mode, double accuracy);
    int gamesPlayed() const { return played_; }

private:
    void onFrame();
    engine::Engine& engine_;
    int games_, mode_;
    double accuracy_;
    int played_ = 0;
    std::mt19937 rng_;
};
