#pragma once
#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"

// A dialog has just become visible; `carrier` names it (the screenshot folder gets its picture).
namespace DialogShown {
inline void notify(const engine::GameObject& carrier) {
    if (engine::Engine::hasCurrent()) engine::Engine::current().captureShown(carrier);
}
}  // namespace DialogShown
