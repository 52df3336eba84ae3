#pragma once
#include "engine/scene/Component.h"

// Start-up: the debug switch, the first language and the first-run coins. Place it first in the
// start screen so that no label reads the table before the language is stored.
class App : public engine::Component {
public:
    static constexpr int firstRunCoins = 250;

    bool isDebugZorvan = true;

    static bool isFirstCoins();
    static void saveFirstCoins(bool firtsCoins);

    void awake() override;
    void start() override;
};
