/*
 * Keeps the money apart from the show: a stored count of coins in flight decides what is owed,
 * while the burst only moves objects. grant raises that count, land and payRest move coins from it
 * to the balance, and recover empties it into the balance at start-up. run launches coins through
 * launchCoin and writes no stored value, so a burst cut short leaves its unpaid coins on the count
 * for payRest or recover.
 */
#include "coins/CoinBurst.h"

#include <algorithm>

#include "coins/CoinEffect.h"
#include "coins/CoinsHelper.h"
#include "common/Int32.h"
#include "common/Logs.h"
#include "common/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"

engine::Task CoinBurst::run(Parts parts, Pace pace, std::function<int()> coinCount) {
    // Held as a Ref and looked up again for each coin, because the object can be destroyed during
    // a wait.
    const engine::Ref<engine::GameObject> launch = parts.coinsNewCoins;
    co_await engine::wait(pace.firstWait);
    for (int i = 0; i < coinCount(); ++i) {
        engine::GameObject* from = launch.get();
        if (!from) {
            // The coins not launched are paid by the granting screen when it is hidden.
            Logs::error("CoinBurst: the launch point is gone, no more coins fly");
            co_return;
        }
        // The result is ignored: a coin that could not be made still uses its turn and stays on
        // the in-flight count.
        launchCoin(parts, *from, pace.flightTime);
        co_await engine::wait(pace.spacing);
    }
    co_await engine::wait(pace.finalWait);
    if (auto* bag = parts.paquetCoin.get()) bag->setActive(false);
}

CoinEffect* CoinBurst::launchCoin(const Parts& parts, engine::GameObject& launchPoint,
                                  std::optional<double> flightTime) {
    engine::Scene* scene = launchPoint.scene();
    if (!scene) return nullptr;
    engine::SceneContext& eng = scene->context();
    engine::GameObject* coin = eng.instantiate(parts.coinEffectPref, &launchPoint);
    if (!coin) return nullptr;
    auto* effect = coin->getComponent<CoinEffect>();
    if (!effect) {
        Logs::error("CoinBurst: the template '" + parts.coinEffectPref + "' has no CoinEffect");
        eng.destroy(coin);
        return nullptr;
    }
    coin->rect().scale = launchPoint.rect().scale;
    CoinEffect::setWorldPosition(*coin, CoinEffect::worldPosition(launchPoint));
    if (flightTime) effect->timeTakenDuringLerp = *flightTime;
    effect->endObject = parts.coinsUpMeter;
    effect->textDown = parts.textCoinDown;
    // Comes last, so the flight starts with its position, duration and target already set.
    effect->StartLerping();
    return effect;
}

int32_t CoinBurst::grant(int32_t coins) {
    // Added in 64 bits, so the sum cannot overflow before wrapInt32 narrows it.
    Prefs::setInt(kInFlightKey, wrapInt32(int64_t(Prefs::getInt(kInFlightKey, 0)) + coins));
    return coins;
}

void CoinBurst::land() {
    Prefs::transaction([] {
        CoinsHelper::upCoins(1);
        Prefs::setInt(kInFlightKey, std::max(0, Prefs::getInt(kInFlightKey, 0) - 1));
    });
}

void CoinBurst::payRest(int32_t granted) {
    // What is still in flight, not the gap to a balance fixed at the grant: coins credited since by
    // anyone else (the first-run coins) are no landed coins of this grant.
    Prefs::transaction([granted] {
        const int32_t inFlight = Prefs::getInt(kInFlightKey, 0);
        // With 10 granted and 4 landed, the count is 6 and all 6 are paid; with 16 on the count,
        // 10 are paid and 6 stay.
        const int32_t rest = std::clamp(inFlight, 0, std::max(0, granted));
        if (rest == 0) return;
        CoinsHelper::upCoins(rest);
        Prefs::setInt(kInFlightKey, inFlight - rest);
    });
}

void CoinBurst::recover() {
    const int32_t left = Prefs::getInt(kInFlightKey, 0);
    if (left == 0) return;
    Prefs::transaction([left] {
        CoinsHelper::upCoins(left);
        Prefs::setInt(kInFlightKey, 0);
    });
    Logs::info("coins still in flight when the game last stopped: " + std::to_string(left));
}
