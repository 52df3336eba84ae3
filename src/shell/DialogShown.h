#pragma once
#include "common/GameContext.h"
#include "engine/scene/GameObject.h"

// A dialog has just become visible; `carrier` names it (the screenshot folder gets its picture).
namespace DialogShown {
inline void notify(const engine::GameObject& carrier) {
    if (GameContext::has()) GameContext::get().captureShown(carrier);
}
}  // namespace DialogShown
