#pragma once
#include <memory>

#include "engine/platform/GameServices.h"

// The running engine's game-services client, for the game's static classes. The engine's Services own
// it and the frame polls it; whoever creates the engine may install one (tests install a recording
// fake), otherwise the first use makes a LocalGameServices in the engine's data folder.
class GameServicesClient {
public:
    static engine::GameServices& get();
    static void set(std::unique_ptr<engine::GameServices> client);
    // Drops the client (tests); the next get() makes a new one.
    static void reset();
};
