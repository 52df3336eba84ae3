/*
 * Writes the daily amount on the label, then runs the coin burst as a coroutine with this
 * component's references and timings.
 */
#include "coins/CoinsEffect.h"

#include "coins/CoinBurst.h"
#include "coins/DailyCoinsManager.h"
#include "engine/scene/Registry.h"

void CoinsEffect::start() {
    if (auto* label = textCoinDown.get()) label->setText("+" + std::to_string(DailyCoinsManager::coinsToUp));
    startCoroutine(createCoinsEffect());
}

engine::Task CoinsEffect::createCoinsEffect() {
    // The amount goes in as a function reading coinsToUp, so the burst gets the value current at
    // the time it asks.
    return CoinBurst::run({coinEffectPref, coinsNewCoins, coinsUpMeter, paquetCoin, textCoinDown},
                          {kFlightTime, kSpacing, kFirstWait, kFinalWait}, [] { return DailyCoinsManager::coinsToUp; });
}

LUMETTO_COMPONENT(CoinsEffect) {
    f.field("coinEffectPref", &CoinsEffect::coinEffectPref)
        .field("coinsNewCoins", &CoinsEffect::coinsNewCoins)
        .field("coinsUpMeter", &CoinsEffect::coinsUpMeter)
        .field("paquetCoin", &CoinsEffect::paquetCoin)
        .field("textCoinDown", &CoinsEffect::textCoinDown);
}
