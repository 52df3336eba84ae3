/*
 * Both functions ask the engine afresh on each call, so no context is kept between calls.
 */
#include "common/GameContext.h"

#include <stdexcept>

namespace GameContext {

engine::SceneContext& get() {
    engine::SceneContext* c = engine::runningContext();
    if (!c) throw std::logic_error("no engine is running");
    return *c;
}

bool has() { return engine::runningContext() != nullptr; }

}  // namespace GameContext
