#include "coins/CoinEffect.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "coins/CoinBurst.h"
#include "coins/CoinsEffect.h"
#include "coins/CoinsHelper.h"
#include "coins/DailyCoinsManager.h"
#include "engine/render/sdl/Backend.h"
#include "engine/scene/Registry.h"
#include "support/EngineFixture.h"

namespace {

// Stands in for a granting screen (the daily grant, the results screen): the coins are granted when
// it is shown, and whatever has not landed is paid when it is hidden.
class TestCoinGrant : public engine::Component {
public:
    int32_t coins = 10;
    int32_t granted = 0;
    void onEnable() override { granted = CoinBurst::grant(coins); }
    void onDisable() override { CoinBurst::payRest(std::exchange(granted, 0)); }
};
LUMETTO_COMPONENT(TestCoinGrant) { f.field("coins", &TestCoinGrant::coins); }

// The results screen's burst: its own count, the coin's own flight time, 0.1 s apart.
class TestFinishBurst : public engine::Component {
public:
    std::string coinEffectPref = "Coin";
    engine::Ref<engine::GameObject> coinsNewCoins, coinsUpMeter, paquetCoin;
    engine::Ref<engine::Text> textCoinDown;
    int32_t coinsToUp = 10;
    void start() override {
        textCoinDown->setText("+" + std::to_string(coinsToUp));
        startCoroutine(CoinBurst::run({coinEffectPref, coinsNewCoins, coinsUpMeter, paquetCoin, textCoinDown},
                                      {std::nullopt, 0.1, 1, 0.2}, [this] { return coinsToUp; }));
    }
};
LUMETTO_COMPONENT(TestFinishBurst) {
    f.field("coinsNewCoins", &TestFinishBurst::coinsNewCoins)
        .field("coinsUpMeter", &TestFinishBurst::coinsUpMeter)
        .field("paquetCoin", &TestFinishBurst::paquetCoin)
        .field("textCoinDown", &TestFinishBurst::textCoinDown);
}

// Watches one coin on every fixed step, after the coin has moved (it sits later in the hierarchy).
// The coin's object outlives its landing step until the end of the frame, so the landing is seen too.
class TestCoinProbe : public engine::Component {
public:
    struct Sample {
        double time;
        engine::Vec2 centre;
    };
    engine::GameObject* coin = nullptr;
    engine::Ref<engine::GameObject> alive;
    std::vector<Sample> samples;
    int stepsAfterLanding = 0;

    void watch(engine::GameObject* c) {
        coin = c;
        alive.reset(c);
        samples.clear();
    }
    void fixedUpdate() override {
        if (!coin) {
            ++stepsAfterLanding;
            return;
        }
        samples.push_back({context().time().time, CoinEffect::worldPosition(*coin)});
        if (!alive) coin = nullptr;
    }
};
LUMETTO_COMPONENT(TestCoinProbe) {}

// A screen with a coin counter and a granting component, the daily coins toast above it (or the
// results screen's burst in its place), and the probe last.
std::string burstLayout(bool daily) {
    const std::string toast = daily ? "CanvasToastDailyCoins" : "Finish";
    const std::string burst = daily ? R"({"type": "CoinsEffect", )" : R"({"type": "TestFinishBurst", )";
    return R"({"objects": [
  {"name": "Screen", "rect": {"stretch": true},
   "components": [{"type": "Image", "color": "#1e2a5a"},
                  {"type": "CoinsHelper", "TextCoins": "Screen/Counter/TextCoins"},
                  {"type": "TestCoinGrant"}],
   "children": [
     {"name": "Counter", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "pos": [-40, 60], "size": [340, 120]},
      "components": [{"type": "Image", "color": "#0d1433", "cornerRadius": 60}],
      "children": [
        {"name": "Icon", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pos": [70, 0], "size": [90, 90]},
         "components": [{"type": "Image", "sprite": "assets/art/coin.svg", "preserveAspect": true}]},
        {"name": "TextCoins", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pos": [60, 0], "size": [-130, 0]},
         "components": [{"type": "Text", "text": "", "fontSize": 64, "bold": true, "color": "#ffffff"}]}]}]},
  {"name": ")" +
           toast + R"(", "tag": "Toast", "rect": {"stretch": true},
   "components": [{"type": "Canvas", "sortingOrder": 1000},
                  )" +
           burst + R"("coinsNewCoins": ")" + toast + R"(/Toast/LaunchPoint", "coinsUpMeter": "Screen/Counter/Icon",
                   "paquetCoin": ")" +
           toast + R"(/Toast/Bag", "textCoinDown": ")" + toast + R"(/Toast/TextCoinDown"}],
   "children": [
     {"name": "Toast", "tag": "Toast", "rect": {"anchorMin": [0.5, 0.7], "anchorMax": [0.5, 0.7], "size": [940, 330]},
      "components": [{"type": "Image", "color": "#ffd54f", "cornerRadius": 60}],
      "children": [
        {"name": "Panel", "tag": "Toast", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-12, -12]},
         "components": [{"type": "Image", "color": "#16204a", "cornerRadius": 54}]},
        {"name": "TextToast", "tag": "Toast", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.45], "size": [-80, -30]},
         "components": [{"type": "Text", "text": "10 coins for today!", "fontSize": 60, "bold": true, "color": "#ffffff"}]},
        {"name": "Bag", "tag": "Toast", "rect": {"anchorMin": [0.32, 0.68], "anchorMax": [0.32, 0.68], "size": [130, 130]},
         "components": [{"type": "Image", "sprite": "assets/art/coin.svg", "preserveAspect": true}]},
        {"name": "TextCoinDown", "tag": "Toast", "rect": {"anchorMin": [0.6, 0.68], "anchorMax": [0.6, 0.68], "size": [260, 120]},
         "components": [{"type": "Text", "text": "", "fontSize": 84, "bold": true, "color": "#ffd54f"}]},
        {"name": "LaunchPoint", "tag": "Toast", "rect": {"anchorMin": [0.32, 0.68], "anchorMax": [0.32, 0.68], "size": [90, 90], "scale": [1.2, 1.2]}}]}]},
  {"name": "Probe", "rect": {"stretch": true}, "components": [{"type": "TestCoinProbe"}]}]})";
}

// One coin at the top left flying to a target lower right, with a label beside it.
const char* kFlightLayout = R"({"objects": [
  {"name": "Canvas", "rect": {"stretch": true}, "components": [{"type": "Image", "color": "#1e2a5a"}],
   "children": [
     {"name": "From", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pos": [200, 300], "size": [90, 90], "scale": [1.5, 1.5]}},
     {"name": "Target", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pos": [800, 1500], "size": [120, 60]}},
     {"name": "Label", "rect": {"size": [300, 100]}, "components": [{"type": "Text", "text": "+10"}]}]},
  {"name": "Probe", "rect": {"stretch": true}, "components": [{"type": "TestCoinProbe"}]}]})";

class CoinEffectTest : public EngineFixture {
protected:
    static constexpr int kStartBalance = 250;

    void SetUp() override {
        EngineFixture::SetUp();
        DailyCoinsManager::coinsToUp = 10;
    }
    void TearDown() override {
        DailyCoinsManager::coinsToUp = 10;
        EngineFixture::TearDown();
    }

    void loadBurst(bool daily) {
        CoinsHelper::saveCoins(kStartBalance);
        load(burstLayout(daily));
    }
    std::string toastName(bool daily) const { return daily ? "CanvasToastDailyCoins" : "Finish"; }
    int balance() const { return CoinsHelper::getCoins(); }
    double now() { return eng->time().time; }
    TestCoinProbe* probe() { return comp<TestCoinProbe>("Probe"); }
    // Leaves the screen: every component of it is torn down.
    void leaveScreen() { eng->openSceneFromText("Next", R"({"objects": []})"); }

    // A coin from the shipped template under From, aimed at Target and counting Label down.
    CoinEffect* launchCoin(double flightTime = 0.2) {
        engine::GameObject* coin = eng->instantiate("Coin", find("Canvas/From"));
        EXPECT_NE(coin, nullptr);
        if (!coin) return nullptr;
        auto* effect = coin->getComponent<CoinEffect>();
        EXPECT_NE(effect, nullptr);
        CoinEffect::setWorldPosition(*coin, CoinEffect::worldPosition(*find("Canvas/From")));
        effect->timeTakenDuringLerp = flightTime;
        effect->endObject = find("Canvas/Target");
        effect->textDown = comp<engine::Text>("Canvas/Label");
        probe()->watch(coin);
        effect->StartLerping();
        return effect;
    }
};

constexpr double kFrame = 1.0 / 60.0;

// The two bursts against their timetables: when the coins land and when the bag goes, counted
// from the frame on which the burst started.
TEST_F(CoinEffectTest, BurstsLandTenCoinsOneByOneOnTheirTimetable) {
    struct Case {
        bool daily;
        double firstLanding, lastLanding, bagHidden;
    };
    for (const Case& c : {Case{true, 1.3, 2.65, 2.7}, Case{false, 1.2, 2.1, 2.2}}) {
        SCOPED_TRACE(c.daily ? "daily coins" : "results screen");
        makeEngine();
        loadBurst(c.daily);
        const std::string toast = toastName(c.daily);
        frames(1);  // the burst starts
        const double started = now();
        auto* label = comp<engine::Text>(toast + "/Toast/TextCoinDown");
        EXPECT_EQ(label->text, "+10");

        std::vector<double> landings;
        std::vector<std::string> labels;
        std::optional<double> bagHidden;
        int last = balance();
        while (now() < started + 4) {
            const std::string before = label->text;
            frames(1);
            if (label->text != before) labels.push_back(label->text);
            if (balance() != last) {
                EXPECT_EQ(balance(), last + 1) << "at " << now();
                EXPECT_EQ(comp<engine::Text>("Screen/Counter/TextCoins")->text, std::to_string(balance()));
                last = balance();
                landings.push_back(now() - started);
            }
            if (!bagHidden && !find(toast + "/Toast/Bag")->activeSelf()) bagHidden = now() - started;
        }

        EXPECT_EQ(labels, (std::vector<std::string>{"+9", "+8", "+7", "+6", "+5", "+4", "+3", "+2", "+1", ""}));
        ASSERT_EQ(landings.size(), 10u);
        EXPECT_EQ(balance(), kStartBalance + 10);
        // At least the given times, and no later than the next frame with a fixed step (at 60 frames
        // a second, one frame in six has none): the waits do not drift.
        EXPECT_GE(landings.front(), c.firstLanding - 1e-9);
        EXPECT_LE(landings.front(), c.firstLanding + kFrame + 1e-9);
        EXPECT_GE(landings.back(), c.lastLanding - 1e-9);
        EXPECT_LE(landings.back(), c.lastLanding + kFrame + 1e-9);
        ASSERT_TRUE(bagHidden.has_value());
        EXPECT_GE(*bagHidden, c.bagHidden - 1e-9);
        EXPECT_LE(*bagHidden, c.bagHidden + kFrame + 1e-9);
        EXPECT_GT(*bagHidden, landings.back()) << "the bag goes after the last coin";
        // Every coin is gone once landed.
        EXPECT_EQ(find(toast + "/Toast/LaunchPoint")->childCount(), 0u);

        leaveScreen();  // all landed: the top-up adds nothing
        EXPECT_EQ(balance(), kStartBalance + 10);
    }
}

// The coin count is read before every launch, so a change during the burst is followed.
TEST_F(CoinEffectTest, DailyBurstReadsTheCoinCountBeforeEveryLaunch) {
    loadBurst(true);
    eng->runSeconds(1.1);  // the first coin has left
    ASSERT_EQ(comp<engine::Text>("CanvasToastDailyCoins/Toast/TextCoinDown")->text, "+9");
    DailyCoinsManager::coinsToUp = 3;
    eng->runSeconds(3);
    EXPECT_EQ(balance(), kStartBalance + 3);
    EXPECT_EQ(comp<engine::Text>("CanvasToastDailyCoins/Toast/TextCoinDown")->text, "+7");
}

TEST_F(CoinEffectTest, LabelCountsDownIgnoringPlusSignsAndWhiteSpace) {
    expectError("CoinEffect: the coins label '*' holds no number");
    struct Case {
        std::string before, after;
    };
    for (const Case& c : {Case{"+10", "+9"}, Case{"+ 10", "+9"}, Case{"  +10 ", "+9"}, Case{"10", "+9"},
                          Case{"++3+", "+2"}, Case{"+2", "+1"}, Case{"+1", ""}, Case{"+ 1\n", ""},
                          // Nothing to read: the label stays, the coin still flies and pays.
                          Case{"", ""}, Case{"+", "+"}, Case{"+x3", "+x3"}, Case{"+3 4", "+3 4"}}) {
        SCOPED_TRACE("'" + c.before + "'");
        makeEngine();
        CoinsHelper::saveCoins(kStartBalance);
        load(kFlightLayout);
        comp<engine::Text>("Canvas/Label")->setText(c.before);
        launchCoin();
        EXPECT_EQ(comp<engine::Text>("Canvas/Label")->text, c.after);
        eng->runSeconds(0.5);
        EXPECT_EQ(balance(), kStartBalance + 1);
    }
}

TEST_F(CoinEffectTest, CoinFliesStraightToWhereTheTargetWasAndLandsThereOnce) {
    CoinsHelper::saveCoins(kStartBalance);
    load(kFlightLayout);
    const double started = now();
    CoinEffect* coin = launchCoin(0.2);
    const engine::Vec2 from = coin->_startPosition, to = coin->_endPosition;
    EXPECT_FLOAT_EQ(from.x, CoinEffect::worldPosition(*find("Canvas/From")).x);
    EXPECT_FLOAT_EQ(to.y, CoinEffect::worldPosition(*find("Canvas/Target")).y);
    frames(3);
    find("Canvas/Target")->rect().pos.x += 300;  // not followed
    eng->runSeconds(0.5);

    const auto& seen = probe()->samples;
    ASSERT_GE(seen.size(), 2u);
    // In the air on every step before 0.2 s, landed on the first step from then on.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        ASSERT_LT(seen[i].time - started, 0.2 - 1e-9);
        const double c = (seen[i].time - started) / 0.2;
        EXPECT_NEAR(seen[i].centre.x, from.x + (to.x - from.x) * c, 1e-3);
        EXPECT_NEAR(seen[i].centre.y, from.y + (to.y - from.y) * c, 1e-3);
    }
    EXPECT_GE(seen.back().time - started, 0.2 - 1e-9);
    EXPECT_NEAR(seen.back().centre.x, to.x, 1e-3);
    EXPECT_NEAR(seen.back().centre.y, to.y, 1e-3);
    EXPECT_EQ(balance(), kStartBalance + 1);
    EXPECT_EQ(find("Canvas/From")->childCount(), 0u);
}

// A coin set up wrongly still lands, once, and pays its coin.
TEST_F(CoinEffectTest, CoinWithoutTargetOrFlightTimeStillLandsOnce) {
    expectError("CoinEffect: no target for the coin");
    struct Case {
        const char* what;
        bool target;
        double flight;
    };
    for (const Case& c : {Case{"no target: lands where it is", false, 0.2},
                          Case{"no flight time: lands at once", true, 0}, Case{"negative flight time", true, -1}}) {
        SCOPED_TRACE(c.what);
        makeEngine();
        CoinsHelper::saveCoins(kStartBalance);
        load(kFlightLayout);
        CoinEffect* coin = launchCoin(c.flight);
        if (!c.target) {
            coin->endObject.reset();
            coin->StartLerping();
        }
        const engine::Vec2 expected = CoinEffect::worldPosition(*find(c.target ? "Canvas/Target" : "Canvas/From"));
        eng->runSeconds(0.5);
        ASSERT_FALSE(probe()->samples.empty());
        EXPECT_NEAR(probe()->samples.back().centre.x, expected.x, 1e-3);
        EXPECT_NEAR(probe()->samples.back().centre.y, expected.y, 1e-3);
        EXPECT_EQ(balance(), kStartBalance + 1);
    }
}

// A frame that comes long after the flight's end (a hitch): its first fixed step lands the coin at
// the end position, and the many steps after it pay nothing more.
TEST_F(CoinEffectTest, LateFixedStepLandsTheCoinExactlyAtTheEndOnce) {
    CoinsHelper::saveCoins(kStartBalance);
    load(kFlightLayout);
    CoinEffect* coin = launchCoin(0.2);
    const engine::Vec2 to = coin->_endPosition;
    frames(3);
    ASSERT_TRUE(coin->isLerping);
    const size_t stepsBefore = probe()->samples.size();
    eng->time().timeScale = 30;  // 0.5 s of game time in one frame: 25 fixed steps
    frames(1);
    eng->time().timeScale = 1;

    const auto& seen = probe()->samples;
    ASSERT_EQ(seen.size(), stepsBefore + 1) << "landed on the first step of the late frame";
    EXPECT_FLOAT_EQ(seen.back().centre.x, to.x);
    EXPECT_FLOAT_EQ(seen.back().centre.y, to.y);
    EXPECT_GE(probe()->stepsAfterLanding, 24);
    EXPECT_EQ(balance(), kStartBalance + 1);
    frames(30);
    EXPECT_EQ(balance(), kStartBalance + 1);
}

// Whenever the screen goes, the landed coins and the top-up make exactly the grant: no coin lost,
// none paid twice. Coins in a toast torn down early are never paid by themselves.
TEST_F(CoinEffectTest, TopUpOnHidingMakesAnInterruptedBurstWhole) {
    struct Case {
        const char* what;
        bool daily;
        double toastTornDownAt;  // 0: the toast stays
        double leftAt;
    };
    for (const Case& c : {Case{"daily toast torn down after 2 s", true, 2.0, 3.5},
                          Case{"daily, screen left before the first coin", true, 0, 0.5},
                          Case{"daily, screen left with coins in the air", true, 0, 1.5},
                          Case{"daily, screen left after the last coin", true, 0, 3.5},
                          Case{"results, screen left after 1.5 s", false, 0, 1.5},
                          Case{"results, screen left after the last coin", false, 0, 3}}) {
        SCOPED_TRACE(c.what);
        makeEngine();
        loadBurst(c.daily);
        frames(1);
        if (c.toastTornDownAt > 0) {
            eng->runSeconds(c.toastTornDownAt);
            const int landed = balance() - kStartBalance;
            EXPECT_GT(landed, 0);
            EXPECT_LT(landed, 10);
            EXPECT_GT(find(toastName(c.daily) + "/Toast/LaunchPoint")->childCount(), 0u) << "coins in the air";
            eng->destroy(find(toastName(c.daily)));
            eng->runSeconds(c.leftAt - c.toastTornDownAt);
            EXPECT_EQ(balance() - kStartBalance, landed) << "the destroyed coins paid nothing";
        } else {
            eng->runSeconds(c.leftAt);
        }
        leaveScreen();
        EXPECT_EQ(balance(), kStartBalance + 10);
        frames(120);
        EXPECT_EQ(balance(), kStartBalance + 10);
    }
}

// The top-up pays what has not landed: coins credited meanwhile by others count for nothing, the
// balance wraps as a stored 32-bit value does, and a second top-up pays nothing.
TEST_F(CoinEffectTest, TopUpPaysWhatIsStillInFlightWhateverElseWasCredited) {
    CoinsHelper::saveCoins(2147483640);
    const int32_t granted = CoinBurst::grant(10);
    for (int i = 0; i < 4; ++i) CoinBurst::land();
    CoinsHelper::upCoins(250);  // the first-run coins, credited after the grant
    CoinBurst::payRest(granted);
    EXPECT_EQ(CoinsHelper::getCoins(), int32_t(int64_t(2147483640) + 260 - (int64_t(1) << 32)));
    EXPECT_EQ(prefs().getInt(CoinBurst::kInFlightKey), 0);
    CoinBurst::payRest(granted);
    EXPECT_EQ(CoinsHelper::getCoins(), int32_t(int64_t(2147483640) + 260 - (int64_t(1) << 32)));
}

// Drawn offscreen with coins on their way from the bag to the counter.
TEST_F(CoinEffectTest, BurstInFlightDraws) {
    makeEngine(engine::EngineConfig::Display::Offscreen);
    loadBurst(true);
    eng->runSeconds(1.57);  // one coin near the counter, one halfway
    ASSERT_GE(find("CanvasToastDailyCoins/Toast/LaunchPoint")->childCount(), 2u);

    SDL_Surface* shot = nullptr;
    eng->captureScreen([&](SDL_Surface* s) { shot = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0); });
    frames(1);
    ASSERT_NE(shot, nullptr);
    std::string err;
    EXPECT_TRUE(engine::savePng(shot, "/tmp/lumetto_coin_burst.png", &err)) << err;

    // The centre of each coin in the air shows the coin's face, not the dark background.
    const float k = eng->viewScale();
    for (auto& child : find("CanvasToastDailyCoins/Toast/LaunchPoint")->children()) {
        EXPECT_FLOAT_EQ(child->rect().scale.x, 1.2f) << "the launch point's scale";
        const engine::Vec2 p = CoinEffect::worldPosition(*child);
        auto* px = static_cast<const uint8_t*>(shot->pixels) + int(p.y * k) * shot->pitch + int(p.x * k) * 4;
        EXPECT_GT(px[0], 200) << "red at " << p.x << ", " << p.y;
        EXPECT_GT(px[1], 150) << "green at " << p.x << ", " << p.y;
    }
    SDL_FreeSurface(shot);
}

}  // namespace
