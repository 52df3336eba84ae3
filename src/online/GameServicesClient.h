#pragma once
#include <memory>

#include "engine/platform/GameServices.h"

// The process-wide game-services client, for the game's static classes. Whoever creates the engine may
// install one (tests install a recording fake); otherwise the first use makes a LocalGameServices.
// The client is polled from a frame hook of the engine that was running when it was installed; when
// that engine is gone, the next use makes a fresh local client for the engine now running.
class GameServicesClient {
public:
    static engine::GameServices& get();
    static void set(std::unique_ptr<engine::GameServices> client);
    // Drops the client (tests); the next get() makes a new one.
    static void reset();
};
