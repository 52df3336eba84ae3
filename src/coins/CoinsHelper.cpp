/*
 * Keeps the coin balance in Prefs and mirrors it on the counter text registered by the last
 * component to wake. upCoins and downCoins read the balance, compute in 64 bits, wrap to 32, save
 * and then refresh the text; saveCoins alone leaves the text as it was.
 */
#include "coins/CoinsHelper.h"

#include <cstdint>

#include "common/Int32.h"
#include "common/Logs.h"
#include "common/Prefs.h"
#include "device/Util.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphics.h"

namespace {
constexpr float kToastSeconds = 1.5f;
}  // namespace

int CoinsHelper::getCoins() {
    // Reading with two defaults, 0 here and 1 below, tells a real 0 from an unreadable value: a
    // stored 0 gives 0 both times, while an unreadable one gives back each default.
    const int32_t coins = Prefs::getInt(gameCoins, 0);
    // Stored as something other than a whole number: its text is kept aside before a write replaces
    // it, so nothing the player had is lost without a trace.
    if (coins == 0 && Prefs::hasKey(gameCoins) && Prefs::getInt(gameCoins, 1) == 1 &&
        !Prefs::hasKey(gameCoinsUnreadable)) {
        const std::string text = Prefs::hasKey(gameCoins) ? Prefs::getString(gameCoins, "") : "";
        // With no text to read, the value is taken as a float, so 12.5 is kept as "12.500000".
        const std::string kept = text.empty() ? std::to_string(Prefs::getFloat(gameCoins, 0.f)) : text;
        Logs::error("coins: the stored balance '" + kept + "' is not a whole number; read as 0, kept under '" +
                    gameCoinsUnreadable + "'");
        Prefs::setString(gameCoinsUnreadable, kept);
    }
    return coins;
}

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
    // Must come before updateCoins, which writes through this static reference.
    textCoinsStatic = TextCoins;
    updateCoins();
}

LUMETTO_COMPONENT(CoinsHelper) { f.field("TextCoins", &CoinsHelper::TextCoins); }
