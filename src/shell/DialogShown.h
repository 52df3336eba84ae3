#pragma once
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"

// A dialog has just become visible; `carrier` names it (the screenshot folder gets its picture).
namespace DialogShown {
inline void notify(const engine::GameObject& carrier) {
    if (engine::Scene* scene = carrier.scene()) scene->context().captureShown(carrier);
}

// The component T on the hidden "Body" of the dialog whose carrier is the active object `carrier` of `scene`
// (the layout contract of every dialog); a missing one is logged.
template <class T>
T* body(engine::Scene* scene, const std::string& carrier) {
    engine::GameObject* c = scene ? scene->findActive(carrier) : nullptr;
    engine::GameObject* b = c ? c->find("Body") : nullptr;
    T* t = b ? b->getComponent<T>() : nullptr;
    if (!t) engine::log::error("No se ha encontrado el GameObject con el nombre " + carrier);
    return t;
}
}  // namespace DialogShown
