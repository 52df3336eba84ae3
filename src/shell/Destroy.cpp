/*
 * Waits out the configured seconds in a coroutine begun at start, then has the engine destroy this
 * component.
 */
#include "shell/Destroy.h"

#include "engine/app/Engine.h"
#include "engine/scene/Registry.h"

void Destroy::start() { startCoroutine(destroyLater()); }

engine::Task Destroy::destroyLater() {
    co_await engine::wait(seconds);
    engine().destroy(this);
}

LUMETTO_COMPONENT(Destroy) { f.field("seconds", &Destroy::seconds); }
