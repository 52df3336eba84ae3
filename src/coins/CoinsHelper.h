#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphics.h"

// The coin wallet. The balance lives only in the settings store; the component tells the wallet which
// text is the coin counter of the screen being shown.
class CoinsHelper : public engine::Component {
public:
    static inline const std::string gameCoins = "game_coins";
    // Where a stored balance that is not a whole number is kept, as text, before a write replaces it.
    static inline const std::string gameCoinsUnreadable = "game_coins_unreadable";
    // The counter of the most recently created screen; empty once that screen is gone.
    static inline engine::Ref<engine::Text> textCoinsStatic;

    engine::Ref<engine::Text> TextCoins;

    static int getCoins();
    static std::string getCoinsString();
    static void saveCoins(int coins);
    // Adds coins of 1 or more; anything else changes nothing.
    static void upCoins(int coins);
    // Shows "+ coins" as a toast owned by mb, then adds.
    static void upCoins(engine::Component* mb, int coins);
    static void downCoins(int coins);
    static void downCoins(engine::Component* mb, int coins);
    static bool haveCoins(int coins);
    static void updateCoins();

    void awake() override;
};
