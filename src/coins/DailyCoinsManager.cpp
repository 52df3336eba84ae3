#include "coins/DailyCoinsManager.h"

#include <chrono>
#include <utility>

#include "coins/CoinBurst.h"
#include "coins/CoinsEffect.h"
#include "common/Logs.h"
#include "common/Prefs.h"
#include "engine/core/Signals.h"
#include "engine/core/Utf8.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"
#include "engine/ui/Graphics.h"
#include "i18n/Idioma.h"
#include "shell/DialogDefault.h"

namespace {

constexpr int64_t kTicksPerDay = 864000000000LL;

// Days from 0001-01-01 to the given date of the proleptic Gregorian calendar.
int64_t daysFromYearOne(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return (sys_days(year(y) / month(m) / day(d)) - sys_days(year(1) / January / 1)).count();
}

std::time_t now() { return DailyCoinsManager::clock ? DailyCoinsManager::clock() : std::time(nullptr); }

}  // namespace

int64_t DailyCoinsManager::midnightTicks(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return daysFromYearOne(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday)) * kTicksPerDay;
}

std::optional<int64_t> DailyCoinsManager::parseTicks(const std::string& stored) {
    const std::string digits = engine::utf8::trim(stored);
    try {
        size_t used = 0;
        const long long v = std::stoll(digits, &used);
        if (used == digits.size() && !digits.empty() && v >= 0 && v <= kMaxTicks) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

int64_t DailyCoinsManager::getTicks() {
    const std::string stored = Prefs::getString(key, "0");
    if (auto v = parseTicks(stored)) return *v;
    // Not a day: as if no grant had happened, so the grant is due and overwrites it.
    Logs::error("dailyCoins: '" + stored + "' is not a day; taken as no grant yet");
    return 0;
}

void DailyCoinsManager::saveTicks() { Prefs::setString(key, std::to_string(midnightTicks(now()))); }

void DailyCoinsManager::onEnable() {
    const int64_t today = midnightTicks(now()), last = getTicks();
    const int64_t days = (today - last) / kTicksPerDay;
    if (days < 1) return;
    // One commit: a kill between the coins and the day would pay them again at the next start.
    int32_t granted = 0;
    const bool committed = Prefs::transaction(
        [&] {
            granted = CoinBurst::grant(coinsToUp);
            engine::faults::killPoint("daily-grant");
            saveTicks();
        },
        /*atomic=*/true);
    // A commit a full disk refused is held by the store and written once there is room: the day
    // read back says whether this grant stands.
    if (!committed && getTicks() != today) {
        Logs::error("dailyCoins: the grant and its day were not stored; no coins today");
        return;
    }
    grantedCoins = granted;
    std::string text = Idioma::getText("daily_coins");
    for (size_t at; (at = text.find("{n}")) != std::string::npos;) text.replace(at, 3, std::to_string(coinsToUp));
    startCoroutine(showWhenClear(std::move(text), 3.5f));
}

bool DailyCoinsManager::screenClear() {
    engine::Scene* scene = context().scene();
    return scene && scene->activeComponents<DialogDefault>().empty() && scene->findWithTag("Toast").empty();
}

// The toast and its burst wait for open dialogs (a flag picker, a notice) to close, so they never
// cover one; the coins are already granted.
engine::Task DailyCoinsManager::showWhenClear(std::string text, float seconds) {
    while (!screenClear()) co_await engine::nextFrame();
    showToast(text, seconds);
}

void DailyCoinsManager::onDisable() {
    // The burst goes with the grant's screen: a coin that landed after the top-up would be paid twice,
    // and a toast whose removal ended here would refuse every later toast.
    if (engine::GameObject* t = toast_.get()) context().destroy(t);
    toast_.reset();
    // A showing that granted nothing leaves the in-flight record to whoever did.
    CoinBurst::payRest(std::exchange(grantedCoins, 0));
}

void DailyCoinsManager::showToast(const std::string& text, float seconds) {
    engine::SceneContext& ctx = context();
    if (!ctx.scene()->findWithTag("Toast").empty()) return;  // one toast at a time; the coins come on hiding
    engine::GameObject* toast = ctx.instantiate(toastTemplate);
    if (!toast) return;
    toast_.reset(toast);
    if (auto* label = toast->find("Toast/TextToast"))
        if (auto* t = label->getComponent<engine::Text>()) t->setText(text);
    if (auto* burst = toast->getComponentInChildren<CoinsEffect>()) burst->coinsUpMeter = coinsUpMeter;
    startCoroutine(removeToasts(seconds));
}

engine::Task DailyCoinsManager::removeToasts(float seconds) {
    co_await engine::wait(seconds);
    for (engine::GameObject* g : context().scene()->findWithTag("Toast")) context().destroy(g);
}

LUMETTO_COMPONENT(DailyCoinsManager) { f.field("coinsUpMeter", &DailyCoinsManager::coinsUpMeter); }
