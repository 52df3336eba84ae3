#include "online/GameServicesClient.h"

#include "engine/app/Engine.h"
#include "online/LocalGameServices.h"

namespace {

struct Holder {
    std::unique_ptr<engine::GameServices> client;
    // Lives inside the engine's frame hook: expired once that engine is destroyed.
    std::weak_ptr<int> hook;
    bool hooked = false;
    uint64_t generation = 0;
};

Holder& holder() {
    static Holder h;
    return h;
}

void hookIntoRunningEngine() {
    Holder& h = holder();
    h.hooked = false;
    if (!engine::Engine::hasCurrent()) return;
    auto token = std::make_shared<int>(0);
    h.hook = token;
    h.hooked = true;
    // A hook cannot be removed: an outdated one finds another generation and does nothing.
    engine::Engine::current().addFrameHook([token, generation = h.generation] {
        Holder& now = holder();
        if (now.generation == generation && now.client) now.client->poll();
    });
}

void install(std::unique_ptr<engine::GameServices> client) {
    Holder& h = holder();
    ++h.generation;
    h.client = std::move(client);
    hookIntoRunningEngine();
}

}  // namespace

engine::GameServices& GameServicesClient::get() {
    Holder& h = holder();
    if (!h.client || (h.hooked && h.hook.expired())) install(std::make_unique<LocalGameServices>());
    else if (!h.hooked) hookIntoRunningEngine();
    return *h.client;
}

void GameServicesClient::set(std::unique_ptr<engine::GameServices> client) { install(std::move(client)); }

void GameServicesClient::reset() {
    Holder& h = holder();
    ++h.generation;
    h.client.reset();
    h.hooked = false;
}
