#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/timing/Task.h"
#include "engine/ui/Graphics.h"

class CoinEffect;

// The coin burst shared by the daily coins toast and the results screen: after a first wait, coins
// leave the launch point one at a time at a steady pace and fly to the counter; once the last has
// left, the bag goes. Each coin pays 1 when it lands; the granting screen pays the rest when it is
// hidden (grant when granting, payRest when hidden).
class CoinBurst {
public:
    // The objects a burst works with, as the granting component holds them.
    struct Parts {
        std::string coinEffectPref;                     // coin template, carries a CoinEffect
        engine::Ref<engine::GameObject> coinsNewCoins;  // launch point; coins start there, as its children
        engine::Ref<engine::GameObject> coinsUpMeter;   // the counter they fly to
        engine::Ref<engine::GameObject> paquetCoin;     // the bag, hidden at the end
        engine::Ref<engine::Text> textCoinDown;         // "+n", the coins still to fly
    };
    // Seconds of game time, in double like the game clock: a float 0.15 is a little more than 0.15
    // and would make every wait a frame late.
    struct Pace {
        std::optional<double> flightTime;  // unset: the coin template's own
        double spacing = 0;
        double firstWait = 0;
        double finalWait = 0;
    };

    // The burst as a timed sequence for the granting component to own; coinCount is read before
    // every launch.
    static engine::Task run(Parts parts, Pace pace, std::function<int()> coinCount);
    // One coin from the template under the launch point, flying to the counter; null when the
    // template cannot be made.
    static CoinEffect* launchCoin(const Parts& parts, engine::GameObject& launchPoint,
                                  std::optional<double> flightTime);

    // Starts a grant of `coins`: they are recorded as in flight, so a process that ends before they
    // are paid pays them at its next start (recover); returns the coins granted, for payRest.
    static int32_t grant(int32_t coins);
    // One coin has landed: credited, and no longer in flight.
    static void land();
    // Pays the coins of a grant of `granted` not landed yet (what the in-flight record still holds,
    // at most `granted`) and takes them off the record, in one transaction.
    static void payRest(int32_t granted);
    // Pays the coins a process left in flight (killed during a burst); called at start-up.
    static void recover();
    static inline const std::string kInFlightKey = "coins_in_flight";
};
