/*
 * Reaches the client through the running engine's Services. The default made on first use also
 * goes through set, so that it gets the engine's frame counter like an installed one.
 */
#include "online/GameServicesClient.h"

#include "engine/app/Engine.h"
#include "online/LocalGameServices.h"

namespace {
std::unique_ptr<engine::GameServices>& slot() { return engine::Engine::current().services().gameServices; }
}  // namespace

engine::GameServices& GameServicesClient::get() {
    auto& s = slot();
    if (!s) set(std::make_unique<LocalGameServices>());
    return *s;
}

void GameServicesClient::set(std::unique_ptr<engine::GameServices> client) {
    auto& s = slot();
    s = std::move(client);
    if (s) s->attachFrameCounter(&engine::Engine::current().time().frameCount);
}

void GameServicesClient::reset() {
    if (engine::Engine::hasCurrent()) slot().reset();
}
