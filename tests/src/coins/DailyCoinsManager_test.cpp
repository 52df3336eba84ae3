#include "coins/DailyCoinsManager.h"

#include <gtest/gtest.h>

#include "coins/CoinBurst.h"
#include "coins/CoinsHelper.h"
#include "common/Logs.h"
#include "device/Util.h"
#include "support/EngineFixture.h"
#include "support/FullDisk.h"

namespace {

// A start screen of its own: a coin counter and the daily grant, shown and hidden at will.
const char* kScreen = R"({"objects": [
  {"name": "Canvas", "rect": {"stretch": true}, "components": [{"type": "Image", "color": "#1e2a5a"}],
   "children": [
     {"name": "Coins", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "pos": [700, 40], "size": [300, 100]},
      "components": [{"type": "CoinsHelper", "TextCoins": "Canvas/Coins/Value"}],
      "children": [{"name": "Value", "components": [{"type": "Text"}]}]},
     {"name": "Daily", "components": [{"type": "DailyCoinsManager", "coinsUpMeter": "Canvas/Coins"}]}]}]})";

// std::tm counts years from 1900 and months from 0, so 2024, 3, 10 is stored as 124, 2, 10. With
// tm_isdst at -1, mktime works out daylight saving itself, which keeps the wall-clock hour right
// in whatever zone the tests run.
std::time_t localTime(int y, int mon, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900, t.tm_mon = mon - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class DailyCoinsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Logs::isDebug = false;
        // The toast's wording is compared in English, so the language is fixed.
        prefs().setString("IDIOMA", "en");
        CoinsHelper::saveCoins(100);
        at(2024, 3, 10, 15, 0, 0);
    }
    void TearDown() override {
        // The clock is static; a fixed time left here would carry over into later tests.
        DailyCoinsManager::clock = nullptr;
        Logs::isDebug = true;
        EngineFixture::TearDown();
    }
    // The lambda holds its own copy of t, so time stands still: running frames never moves the
    // day, and a test crosses midnight only by calling at() again.
    void at(int y, int mon, int d, int h, int mi, int s) {
        std::time_t t = localTime(y, mon, d, h, mi, s);
        DailyCoinsManager::clock = [t] { return t; };
    }
    void showScreen() { load(kScreen); }
    void hideScreen() { load(R"({"objects": []})", "Empty"); }
    // Searches by tag rather than by name, so it sees ordinary toasts as well as the daily one.
    bool toastShown() { return !eng->scene()->findWithTag("Toast").empty(); }
};

TEST_F(DailyCoinsTest, TicksAreLocalMidnightsSinceYearOne) {
    // A tick is 100 ns, so a day has 86400 * 10000000 = 864000000000 of them. 23:59:59 falls back
    // to the same midnight as 00:00:00, and one second into the next day is exactly one day more.
    EXPECT_EQ(DailyCoinsManager::midnightTicks(localTime(2024, 1, 1, 0, 0, 0)), 638396640000000000LL);
    EXPECT_EQ(DailyCoinsManager::midnightTicks(localTime(2024, 1, 1, 23, 59, 59)), 638396640000000000LL);
    EXPECT_EQ(DailyCoinsManager::midnightTicks(localTime(2024, 1, 2, 0, 0, 1)), 638396640000000000LL + 864000000000LL);
}

TEST_F(DailyCoinsTest, TheFirstShowingGrantsTenCoinsWithTheToastAndRecordsTheDay) {
    showScreen();
    ASSERT_TRUE(toastShown());
    EXPECT_EQ(comp<engine::Text>("CanvasToastDailyCoins/Toast/TextToast")->text, "Daily bonus: 10 coins!");
    EXPECT_EQ(prefs().getString("dailyCoins"),
              std::to_string(DailyCoinsManager::midnightTicks(DailyCoinsManager::clock())));
    eng->runSeconds(2.7);  // the last coin lands 2.65 s after the toast
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
    eng->runSeconds(1.0);
    EXPECT_FALSE(toastShown());
    hideScreen();
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
}

// An open dialog (the language picker, a notice) is never covered: the coins and the day are stored
// at once, the toast waits until the dialog closes.
TEST_F(DailyCoinsTest, TheToastWaitsForAnOpenDialogButTheGrantIsStoredAtOnce) {
    std::string screen = kScreen;
    screen.insert(
        screen.rfind("]}]}"),
        R"(, {"name": "Dialog", "components": [{"type": "DialogDefault", "isDefaultColours": false}], "children": [{"name": "ImageBackground"}]})");
    load(screen);
    EXPECT_FALSE(toastShown());
    EXPECT_EQ(prefs().getString("dailyCoins"),
              std::to_string(DailyCoinsManager::midnightTicks(DailyCoinsManager::clock())));
    EXPECT_EQ(prefs().getInt(CoinBurst::kInFlightKey), 10);
    eng->runSeconds(5);
    EXPECT_FALSE(toastShown());
    find("Canvas/Dialog")->setActive(false);
    eng->runFrames(2);
    EXPECT_TRUE(toastShown());
    eng->runSeconds(3);
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
}

TEST_F(DailyCoinsTest, TheSameDayGivesNothingAndTheNextDayGivesOneGrantHoweverLongTheGap) {
    struct Case {
        const char* name;
        int y, mon, d, h, mi, s;
        int coins;  // after the second showing
    };
    for (const Case& c :
         {Case{"same day, later", 2024, 3, 10, 23, 59, 0, 110}, Case{"next day, 00:00:01", 2024, 3, 11, 0, 0, 1, 120},
          Case{"two weeks on", 2024, 3, 24, 9, 0, 0, 120}, Case{"clock set back", 2024, 3, 5, 9, 0, 0, 110}}) {
        SCOPED_TRACE(c.name);
        prefs().deleteKey("dailyCoins");
        CoinsHelper::saveCoins(100);
        at(2024, 3, 10, 15, 0, 0);
        showScreen();
        hideScreen();  // pays the first grant at once
        ASSERT_EQ(CoinsHelper::getCoins(), 110);
        at(c.y, c.mon, c.d, c.h, c.mi, c.s);
        showScreen();
        hideScreen();
        EXPECT_EQ(CoinsHelper::getCoins(), c.coins);
    }
}

TEST_F(DailyCoinsTest, AnotherToastOnScreenSkipsTheToastButNotTheGrant) {
    load(R"({"objects": [{"name": "Holder", "components": [{"type": "Image"}]}]})", "Before");
    Util::showToast(comp<engine::Image>("Holder"), "hello", 5);
    const size_t tagged = eng->scene()->findWithTag("Toast").size();
    ASSERT_GT(tagged, 0u);
    // Adding the component to a live object is enough to trigger the grant; no scene load is
    // involved.
    find("Holder")->addComponent<DailyCoinsManager>();  // the grant comes due while the toast shows
    EXPECT_EQ(eng->scene()->findWithTag("Toast").size(), tagged);
    EXPECT_EQ(eng->scene()->findActive("CanvasToastDailyCoins"), nullptr);
    EXPECT_FALSE(prefs().getString("dailyCoins").empty());
    hideScreen();
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
}

TEST_F(DailyCoinsTest, LeavingTwoSecondsInPaysExactlyTen) {
    showScreen();
    eng->runSeconds(2.0);
    // The last coin is still in the air at this point, so the hide below has a remainder to pay.
    EXPECT_LT(CoinsHelper::getCoins(), 110);
    hideScreen();
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
    // Frames enough for a leftover coin to land and push the balance past 110.
    frames(200);
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
}

TEST_F(DailyCoinsTest, CoinsInFlightWhenTheProcessDiesArePaidAtTheNextStart) {
    showScreen();
    eng->runSeconds(1.6);  // a few coins have landed
    const int landed = CoinsHelper::getCoins() - 100;
    // These two checks make sure the burst was caught halfway; with none or all ten landed, the
    // rest would prove nothing.
    ASSERT_GT(landed, 0);
    ASSERT_LT(landed, 10);
    // Each landing moves one coin from the record to the balance, so the two always add up to ten:
    // with 3 landed, 7 are recorded.
    EXPECT_EQ(prefs().getInt(CoinBurst::kInFlightKey), 10 - landed);
    // A kill: no hiding, no top-up. The next start pays what was in the air, once: the start
    // screen's App does it before anything else grants.
    const int32_t inFlight = prefs().getInt(CoinBurst::kInFlightKey), balance = CoinsHelper::getCoins();
    makeEngine();  // the restart: a fresh engine, its store put back as the kill left it
    prefs().setInt(CoinBurst::kInFlightKey, inFlight);
    CoinsHelper::saveCoins(balance);
    prefs().setInt("firts_time_coins_1", 1);
    // Today is marked as paid, so no daily grant is due at this start and the missing coins can
    // only come from the record.
    prefs().setString("dailyCoins", std::to_string(DailyCoinsManager::midnightTicks(DailyCoinsManager::clock())));
    eng->openScene("MainScene");
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
    EXPECT_EQ(prefs().getInt(CoinBurst::kInFlightKey), 0);
    // The record is zero by now, so a second recovery adds nothing.
    CoinBurst::recover();
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
}

// A showing on a day already paid grants nothing, so hiding it leaves another grant's coins in
// flight to that grant (and to the next start, should the process die).
TEST_F(DailyCoinsTest, HidingAShowingThatGrantedNothingLeavesTheInFlightRecordAlone) {
    prefs().setString("dailyCoins", std::to_string(DailyCoinsManager::midnightTicks(DailyCoinsManager::clock())));
    // Seven is neither zero nor a full grant, so clearing or rewriting the record would show, and
    // paying it out would lift the balance to 107.
    prefs().setInt(CoinBurst::kInFlightKey, 7);
    showScreen();
    EXPECT_FALSE(toastShown());
    hideScreen();
    EXPECT_EQ(prefs().getInt(CoinBurst::kInFlightKey), 7);
    EXPECT_EQ(CoinsHelper::getCoins(), 100);
}

TEST_F(DailyCoinsTest, AnUnreadableStoredDayCountsAsNoGrantYet) {
    prefs().setString("dailyCoins", "yesterday");
    expectError("*'yesterday' is not a day*");
    showScreen();
    hideScreen();
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
    EXPECT_NE(prefs().getString("dailyCoins"), "yesterday");
}

}  // namespace

namespace {

TEST_F(DailyCoinsTest, HidingTheGrantMidBurstPaysExactlyTenAndLeavesLaterToastsFree) {
    // The moments run from early in the toast to 0.05 s before the last coin lands at 2.65 s.
    for (double hideAt : {0.5, 1.6, 2.0, 2.6}) {
        SCOPED_TRACE(hideAt);
        // A new engine brings a new store, so the language and balance are set again and no day is
        // left from the previous pass.
        makeEngine();
        prefs().setString("IDIOMA", "en");
        CoinsHelper::saveCoins(100);
        showScreen();
        eng->runSeconds(hideAt);
        // Unlike hideScreen(), this keeps the counter and the scene alive, so a stray coin would
        // still have somewhere to land.
        find("Canvas/Daily")->setActive(false);  // the screen stays, its grant is hidden
        EXPECT_EQ(CoinsHelper::getCoins(), 110);
        eng->runSeconds(5);
        EXPECT_EQ(CoinsHelper::getCoins(), 110) << "no coin lands after the top-up";
        EXPECT_EQ(prefs().getInt(CoinBurst::kInFlightKey), 0);
        EXPECT_FALSE(toastShown());
        Util::showToast(comp<CoinsHelper>("Canvas/Coins"), "later", 1);
        EXPECT_TRUE(toastShown()) << "a later toast is shown";
        find("Canvas/Daily")->setActive(true);  // shown again the same day: nothing more
        eng->runSeconds(4);
        EXPECT_EQ(CoinsHelper::getCoins(), 110);
    }
}

TEST_F(DailyCoinsTest, AStoredDayWithWhiteSpaceIsThatDayAndAValueOutsideTheDatesIsNoGrantYet) {
    const int64_t today = DailyCoinsManager::midnightTicks(DailyCoinsManager::clock());
    struct Case {
        std::string stored;
        int coins;
    } cases[] = {
        {" " + std::to_string(today) + "\n", 100},  // today, padded: no grant
        {"\t" + std::to_string(today - 864000000000LL) + " ", 110},
        {"-1", 110},
        {"-9223372036854775808", 110},  // would overflow today - last
        {"9223372036854775807", 110},
        {"3155378976000000000", 110},  // one tick past the last date
        {"99999999999999999999999", 110},
        {"", 110},
        {"12abc", 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stored '" + c.stored + "'");
        CoinsHelper::saveCoins(100);
        prefs().setString("dailyCoins", c.stored);
        if (c.coins == 110 && &c != &cases[1]) expectError("*is not a day*");  // all but a real day
        showScreen();
        hideScreen();
        EXPECT_EQ(CoinsHelper::getCoins(), c.coins);
        if (c.coins == 110) {
            EXPECT_EQ(prefs().getString("dailyCoins"), std::to_string(today));
        }
    }
}

class DailyCoinsOnAFullDiskTest : public DailyCoinsTest {
protected:
    void SetUp() override {
        storeOnDisk = true;
        DailyCoinsTest::SetUp();
    }
    void TearDown() override {
        disk.full = false;
        DailyCoinsTest::TearDown();
    }
    FullDisk disk;
};

// A grant the disk had no room for is held by the store: the toast and the coins come as on any
// day, and the store writes them once there is room.
TEST_F(DailyCoinsOnAFullDiskTest, AGrantTheDiskCannotTakeYetIsPaidAndToldAndWrittenOnceThereIsRoom) {
    expectError("*settings store*full*");
    disk.full = true;
    showScreen();
    EXPECT_TRUE(toastShown());
    eng->runSeconds(3.7);
    hideScreen();
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
    EXPECT_EQ(prefs().getInt(CoinBurst::kInFlightKey), 0);
    disk.full = false;
    EXPECT_TRUE(prefs().checkpoint());
    EXPECT_EQ(prefs().getString("dailyCoins"),
              std::to_string(DailyCoinsManager::midnightTicks(DailyCoinsManager::clock())));
}

}  // namespace
