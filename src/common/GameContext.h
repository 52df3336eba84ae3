#pragma once
#include "engine/scene/SceneContext.h"

// The game's static classes (Prefs, Idioma, Util, the singletons, ...) have no object for a scene to
// hand a context to: they take the context of the running loop's scene here, and nowhere else.
// Components use their own context() instead.
namespace GameContext {
// Throws std::logic_error when no engine runs.
engine::SceneContext& get();
bool has();
}  // namespace GameContext
