#include "online/GameServicesClient.h"

#include "common/GameContext.h"
#include "engine/platform/Services.h"
#include "engine/timing/Time.h"
#include "online/LocalGameServices.h"

namespace {
std::unique_ptr<engine::GameServices>& slot() { return GameContext::get().services().gameServices; }
}  // namespace

engine::GameServices& GameServicesClient::get() {
    auto& s = slot();
    if (!s) set(std::make_unique<LocalGameServices>());
    return *s;
}

void GameServicesClient::set(std::unique_ptr<engine::GameServices> client) {
    auto& s = slot();
    s = std::move(client);
    if (s) s->attachFrameCounter(&GameContext::get().time().frameCount);
}

void GameServicesClient::reset() {
    if (GameContext::has()) slot().reset();
}
