#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/timing/Task.h"
#include "engine/ui/Graphics.h"

// The coin burst of the daily coins toast: shows "+n" and flies the day's coins into the counter.
class CoinsEffect : public engine::Component {
public:
    static constexpr double kFlightTime = 0.3;
    static constexpr double kSpacing = 0.15;
    static constexpr double kFirstWait = 1;
    static constexpr double kFinalWait = 0.2;

    std::string coinEffectPref = "Coin";
    engine::Ref<engine::GameObject> coinsNewCoins;
    engine::Ref<engine::GameObject> coinsUpMeter;  // the screen's counter, set by the daily grant
    engine::Ref<engine::GameObject> paquetCoin;
    engine::Ref<engine::Text> textCoinDown;

    void start() override;
    engine::Task createCoinsEffect();
};
