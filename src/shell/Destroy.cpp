/*
 * Starts a coroutine that waits out the delay, then has the context destroy this component.
 */
#include "shell/Destroy.h"

#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"

void Destroy::start() { startCoroutine(destroyLater()); }

engine::Task Destroy::destroyLater() {
    co_await engine::wait(seconds);
    context().destroy(this);
}

LUMETTO_COMPONENT(Destroy) { f.field("seconds", &Destroy::seconds); }
