/*
 * Reaches the client held by the running engine's Services through GameContext, filling an empty
 * slot on first use; only reset checks that a context exists before it touches the slot.
 */
#include "online/GameServicesClient.h"

#include "common/GameContext.h"
#include "engine/platform/Services.h"
#include "online/LocalGameServices.h"

engine::GameServices& GameServicesClient::get() {
    engine::Services& s = GameContext::get().services();
    if (!s.gameServices()) s.setGameServices(std::make_unique<LocalGameServices>(s.dataPath));
    return *s.gameServices();
}

void GameServicesClient::set(std::unique_ptr<engine::GameServices> client) {
    GameContext::get().services().setGameServices(std::move(client));
}

void GameServicesClient::reset() {
    if (GameContext::has()) GameContext::get().services().setGameServices(nullptr);
}
