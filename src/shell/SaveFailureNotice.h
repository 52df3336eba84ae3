#pragma once
#include <string>

#include "engine/io/SettingsStore.h"
#include "engine/scene/Component.h"

// Tells the player once per run of the game, in a toast, that progress is not being saved (a full
// disk, storage that cannot be written). The store goes on trying at every write. Every screen
// carries one.
class SaveFailureNotice : public engine::Component {
public:
    float seconds = 5.f;

    void update() override;
    // The toast's text for these faults, in the player's language.
    static std::string text(const engine::SettingsStore::WriteFaults& faults);
    static inline bool told = false;  // this run of the game
};
