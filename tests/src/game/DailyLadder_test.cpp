#include "game/DailyLadder.h"

#include <gtest/gtest.h>

#include <set>

#include "coins/DailyCoinsManager.h"
#include "common/Logs.h"
#include "engine/ui/Graphics.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"
#include "shell/SceneManagerZorvan.h"
#include "support/EngineFixture.h"

namespace {

constexpr int64_t kDay = DailyLadder::kTicksPerDay;

class DailyLadderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Logs::isDebug = false;
        DataBaseAccess::reset();
        prefs().setString("IDIOMA", "en");
        now = std::time(nullptr);
        DailyCoinsManager::clock = [this] { return now; };
        // The start screen's daily coins are paid for today: their toast is not the one under test.
        prefs().setString(DailyCoinsManager::key, std::to_string(DailyLadder::today()));
    }
    void TearDown() override {
        DailyCoinsManager::clock = nullptr;
        DailyLadder::active = false;
        DataBaseAccess::fixedIds.clear();
        Logs::isDebug = true;
        EngineFixture::TearDown();
    }
    std::time_t now = 0;
};

TEST_F(DailyLadderTest, TheDrawIsTheDatesAloneWithOneRowPerLevelAndNoneTwice) {
    const int64_t today = DailyLadder::today();
    const auto first = DailyLadder::draw(today);
    ASSERT_EQ(first.size(), size_t(DailyLadder::kLevels));
    EXPECT_EQ(std::set<int64_t>(first.begin(), first.end()).size(), first.size());
    DataBaseAccess::reset();  // a fresh process: nothing but the date, the language and the pack
    EXPECT_EQ(DailyLadder::draw(today), first);
    EXPECT_NE(DailyLadder::draw(today + kDay), first);
    // Each level's row lies in that level's difficulty band.
    auto connection = DataBaseAccess::getConnection();
    for (int level = 1; level <= DailyLadder::kLevels; ++level) {
        auto row = connection->row(first[size_t(level) - 1]);
        ASSERT_TRUE(row);
        const std::string band = DataBaseAccess::getDificultatWhere(level);  // "dificultat BETWEEN a AND b"
        const int lo = band[band.size() - 7] - '0', hi = band.back() - '0';
        EXPECT_GE(row->dificultat, lo) << level;
        EXPECT_LE(row->dificultat, hi) << level;
    }
}

TEST_F(DailyLadderTest, TheStreakCountsConsecutiveDaysAndASecondGameADayShowsTheResult) {
    EXPECT_EQ(DailyLadder::streak(), 0);
    DailyLadder::play(nullptr);
    frames(1);
    EXPECT_EQ(eng->sceneName(), "GameScene");
    EXPECT_TRUE(DailyLadder::active);
    EXPECT_EQ(DataBaseAccess::fixedIds, DailyLadder::draw(DailyLadder::today()));
    EXPECT_EQ(DailyLadder::streak(), 1);
    EXPECT_TRUE(DailyLadder::playedToday());

    // The same day again: the day's result, no second game.
    eng->openScene("MainScene");
    DailyLadder::play(nullptr);
    frames(1);
    EXPECT_EQ(eng->sceneName(), "MainScene");
    EXPECT_EQ(DailyLadder::streak(), 1);
    auto* toast = eng->scene()->findActive("TextToast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getComponent<engine::Text>()->text,
              "Today's daily ladder: no level cleared. A new one tomorrow!");  // never "level 0"

    now += 24 * 3600;  // the next day: the streak grows
    DailyLadder::play(nullptr);
    EXPECT_EQ(DailyLadder::streak(), 2);
    now += 3 * 24 * 3600;  // days missed: it is gone, then starts again
    EXPECT_EQ(DailyLadder::streak(), 0);
    DailyLadder::play(nullptr);
    EXPECT_EQ(DailyLadder::streak(), 1);
    EXPECT_EQ(DailyLadder::longestStreak(), 2);

    // Any other game draws at random again.
    SceneManagerZorvan::goToScene(3);
    EXPECT_FALSE(DailyLadder::active);
    EXPECT_TRUE(DataBaseAccess::fixedIds.empty());
}

TEST_F(DailyLadderTest, AStoredDayThatIsNoDayCountsAsNeverPlayed) {
    for (const char* bad : {"yesterday", "-5", "99999999999999999999", ""}) {
        SCOPED_TRACE(bad);
        prefs().setString(DailyLadder::kLastDayKey, bad);
        prefs().setInt(DailyLadder::kStreakKey, 9);
        expectError("daily_last_day: '" + std::string(bad) + "' is not a day");
        EXPECT_EQ(DailyLadder::lastDay(), 0);
        EXPECT_EQ(DailyLadder::streak(), 0);
        EXPECT_FALSE(DailyLadder::playedToday());
    }
}

}  // namespace
