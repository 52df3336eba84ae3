#include "Autoplay.h"

#include "engine/app/Engine.h"
#include "engine/core/Random.h"

Autoplay::Autoplay(engine::Engine& engine, int games, int mode, double accuracy)
    : engine_(engine), games_(games), mode_(mode), accuracy_(accuracy), rng_(engine::random::makeGenerator()) {
    engine_.addFrameHook([this] { onFrame(); });
}

void Autoplay::onFrame() {
    // The game screens arrive with the playable-game work; until then there is nothing to press.
}
