/*
 * Exercises the coin balance, an integer stored under the preference key game_coins, and the
 * on-screen counter that mirrors it. Static calls change the stored number, and a counter loaded
 * from kScreen is expected to show the result in the same call. The counter is reached through a
 * static handle that outlives a test, so the fixture clears it first. The variants that take an
 * owner component also raise a toast.
 */
#include "coins/CoinsHelper.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/io/SettingsStore.h"
#include "engine/ui/Graphics.h"
#include "support/EngineFixture.h"

namespace {

const char* kScreen = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [{"name": "Coins", "components": [{"type": "Text", "text": "x"}, {"type": "CoinsHelper", "TextCoins": "Canvas/Coins"}]}]}]})";

class CoinsHelperTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        CoinsHelper::textCoinsStatic.reset();
    }
    std::string counter() { return comp<engine::Text>("Canvas/Coins")->text; }
    std::string toastText() {
        auto* t = find("CanvasToast/Toast/TextToast");
        return t ? t->getComponent<engine::Text>()->text : "<none>";
    }
    engine::Component* owner() { return comp<engine::Canvas>("Canvas"); }
};

TEST_F(CoinsHelperTest, ANewInstallationHasNoCoinsAndTheCounterShowsThemWhenItsScreenIsCreated) {
    EXPECT_EQ(CoinsHelper::getCoins(), 0);
    EXPECT_EQ(CoinsHelper::getCoinsString(), "0");
    // Written straight to the store before the load, so 37 can only come from the counter reading
    // the balance as it is created.
    prefs().setInt("game_coins", 37);
    load(kScreen);
    EXPECT_EQ(counter(), "37");
}

TEST_F(CoinsHelperTest, AddingNothingOrLessWritesNothingAndLeavesTheCounter) {
    load(kScreen);
    // No balance could produce this text, so any refresh, even to the same number, would be
    // noticed.
    comp<engine::Text>("Canvas/Coins")->setText("untouched");
    CoinsHelper::upCoins(0);
    CoinsHelper::upCoins(-5);
    EXPECT_FALSE(prefs().hasKey("game_coins"));
    EXPECT_EQ(counter(), "untouched");
    CoinsHelper::upCoins(3);
    EXPECT_EQ(prefs().getInt("game_coins", -1), 3);
    EXPECT_EQ(counter(), "3");
}

TEST_F(CoinsHelperTest, SpendingNeverRefusesAndTheCounterShowsANegativeBalance) {
    load(kScreen);
    CoinsHelper::saveCoins(20);
    CoinsHelper::downCoins(30);
    EXPECT_EQ(CoinsHelper::getCoins(), -10);
    EXPECT_EQ(counter(), "-10");
}

TEST_F(CoinsHelperTest, HaveCoinsIsTrueFromTheExactAmount) {
    CoinsHelper::saveCoins(20);
    EXPECT_TRUE(CoinsHelper::haveCoins(20));
    CoinsHelper::saveCoins(19);
    EXPECT_FALSE(CoinsHelper::haveCoins(20));
}

TEST_F(CoinsHelperTest, TheBalanceWrapsAsAStored32BitValue) {
    CoinsHelper::saveCoins(INT_MAX);
    CoinsHelper::upCoins(1);
    EXPECT_EQ(CoinsHelper::getCoins(), INT_MIN);
    CoinsHelper::downCoins(1);
    EXPECT_EQ(CoinsHelper::getCoins(), INT_MAX);
}

TEST_F(CoinsHelperTest, ToastVariantsShowTheAmountThenChangeTheBalance) {
    load(kScreen);
    CoinsHelper::saveCoins(50);
    CoinsHelper::upCoins(owner(), 10);
    EXPECT_EQ(toastText(), "+ 10");
    EXPECT_EQ(counter(), "60");
    // The first toast must be gone by now: while one is up, a second is not shown.
    eng->runSeconds(1.6);
    EXPECT_EQ(toastText(), "<none>");
    CoinsHelper::downCoins(owner(), 20);
    EXPECT_EQ(toastText(), "- 20");
    EXPECT_EQ(CoinsHelper::getCoins(), 40);
    eng->runSeconds(1.6);
    // Unlike the plain upCoins(0), this still has something to show, but 40 stays 40.
    CoinsHelper::upCoins(owner(), 0);
    EXPECT_EQ(toastText(), "+ 0");
    EXPECT_EQ(CoinsHelper::getCoins(), 40);
}

TEST_F(CoinsHelperTest, CoinsArriveEvenWhenAnotherToastIsUp) {
    load(kScreen);
    CoinsHelper::upCoins(owner(), 10);
    CoinsHelper::upCoins(owner(), 5);
    EXPECT_EQ(toastText(), "+ 10");
    int overlays = 0;
    // Each matching root adds 1, so a total of 1 means the second call made no overlay.
    for (auto& c : eng->scene()->root().children()) overlays += c->name() == "CanvasToast";
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(CoinsHelper::getCoins(), 15);
}

TEST_F(CoinsHelperTest, ARefreshBetweenScreensTouchesNoControlAndTheNextCounterShowsTheBalance) {
    load(kScreen);
    CoinsHelper::saveCoins(5);
    load(R"({"objects": [{"name": "Empty"}]})");
    CoinsHelper::upCoins(7);  // the old counter is gone
    EXPECT_EQ(CoinsHelper::getCoins(), 12);
    load(kScreen);
    EXPECT_EQ(counter(), "12");
}

}  // namespace
