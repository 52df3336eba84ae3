#include "shell/ButtonPressEventTrigger.h"

#include "engine/scene/Registry.h"
#include "shell/SceneManagerZorvan.h"

// Released anywhere: the release belongs to the control that took the press.
void ButtonPressEventTrigger::onPointerUp(const engine::PointerEvent&, bool) {
    SceneManagerZorvan::openSceneStatic(SceneName);
}

LUMETTO_COMPONENT(ButtonPressEventTrigger) { f.field("SceneName", &ButtonPressEventTrigger::SceneName); }
