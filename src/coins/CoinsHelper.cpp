/*
 * Reads and writes the coin balance in the stored settings and refreshes the visible counter after
 * each addition or subtraction. saveCoins alone leaves the counter as it was, so a direct caller
 * has to call updateCoins too.
 */
#include "coins/CoinsHelper.h"

#include <cstdint>

#include "common/Int32.h"
#include "common/Prefs.h"
#include "device/Util.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphics.h"

namespace {
constexpr float kToastSeconds = 1.5f;
}  // namespace

int CoinsHelper::getCoins() { return Prefs::getInt(gameCoins, 0); }

std::string CoinsHelper::getCoinsString() { return std::to_string(getCoins()); }

void CoinsHelper::saveCoins(int coins) { Prefs::setInt(gameCoins, coins); }

void CoinsHelper::upCoins(int coins) {
    if (coins < 1) return;
    saveCoins(wrapInt32(int64_t(getCoins()) + coins));
    updateCoins();
}

void CoinsHelper::upCoins(engine::Component* mb, int coins) {
    Util::showToast(mb, "+ " + std::to_string(coins), kToastSeconds);
    upCoins(coins);
}

// The balance is not checked: taking 5 from 3 stores -2, so ask haveCoins first where that
// matters.
void CoinsHelper::downCoins(int coins) {
    saveCoins(wrapInt32(int64_t(getCoins()) - coins));
    updateCoins();
}

void CoinsHelper::downCoins(engine::Component* mb, int coins) {
    Util::showToast(mb, "- " + std::to_string(coins), kToastSeconds);
    downCoins(coins);
}

bool CoinsHelper::haveCoins(int coins) { return getCoins() >= coins; }

void CoinsHelper::updateCoins() {
    if (auto* t = textCoinsStatic.get()) t->setText(getCoinsString());
}

void CoinsHelper::awake() {
    // The newest screen takes over the counter, and its text is filled at once.
    textCoinsStatic = TextCoins;
    updateCoins();
}

LUMETTO_COMPONENT(CoinsHelper) { f.field("TextCoins", &CoinsHelper::TextCoins); }
