// The real program on the start screen, driven with --press: the language picker, the about dialog and
// the daily coins, read back from its screenshots and its prefs.db.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "coins/DailyCoinsManager.h"
#include "support/StoredValue.h"

namespace fs = std::filesystem;

namespace {

class StartMenuRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lumetto-menu-run-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(const std::string& args) {
        const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(LUMETTO_PLAYER) +
                                "' --headless --data-dir '" + (dir / "data").string() + "' --screenshot-dir '" +
                                (dir / "shots").string() + "' --system-language en " + args + " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    }
    std::string pref(const std::string& key) { return storedValue(dir / "data" / "prefs.db", key).value_or(""); }
    int shots(const std::string& suffix) {
        int n = 0;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir / "shots", ec)) n += e.path().filename().string().ends_with(suffix);
        return n;
    }
    fs::path dir;
};

TEST_F(StartMenuRunTest, TheMenuReachesTheLanguagePickerAndAFlagStoresItsLanguage) {
    ASSERT_EQ(run("--press ButtonMenu@1 --press VerticalLayout/ButtonLanguage@2 --press Flag_fr@3 --seconds 5"), 0);
    EXPECT_EQ(pref("IDIOMA"), "fr");
    // Shown, then shown again with the new choice.
    EXPECT_EQ(shots("-DialogChangeLanguage.png"), 2);
}

TEST_F(StartMenuRunTest, TheMenuShowsTheAboutDialogAndTheSettings) {
    ASSERT_EQ(run("--press ButtonMenu@1 --press VerticalLayout/ButtonAbout@2 --seconds 3"), 0);
    EXPECT_EQ(shots("-DialogAbout.png"), 1);
    ASSERT_EQ(run("--press ButtonMenu@1 --press VerticalLayout/ButtonSettings@2 --press RowGameTime/Choice400@3 "
                  "--seconds 4"),
              0);
    EXPECT_EQ(shots("-DialogSettings.png"), 1);
    EXPECT_EQ(pref("assist_game_time"), "400");
}

// Leaving the start screen while the first start's daily coins fly: the first-run coins credited
// meanwhile are not taken for landed ones.
TEST_F(StartMenuRunTest, LeavingTheFirstStartMidBurstPaysTheDailyTenInFull) {
    ASSERT_EQ(run("--press ButtonMode1@2 --seconds 4"), 0);
    EXPECT_EQ(pref("game_coins"), "260");
    EXPECT_EQ(pref("coins_in_flight"), "0");
}

TEST_F(StartMenuRunTest, AFirstStartPaysTheDailyTenOnceAndASecondStartTheSameDayNothing) {
    ASSERT_EQ(run("--seconds 5"), 0);
    EXPECT_EQ(shots("-CanvasToastDailyCoins.png"), 1);
    EXPECT_EQ(pref("game_coins"), "260");  // 250 for the first start, 10 for the day
    const std::string today = std::to_string(DailyCoinsManager::midnightTicks(std::time(nullptr)));
    if (pref("dailyCoins") != today) GTEST_SKIP() << "the run crossed midnight";
    fs::remove_all(dir / "shots");
    ASSERT_EQ(run("--seconds 5"), 0);
    EXPECT_EQ(pref("game_coins"), "260");
    EXPECT_EQ(shots("-CanvasToastDailyCoins.png"), 0);
    EXPECT_EQ(pref("dailyCoins"), today);
}

// Two consecutive days on the daily tile: a streak of 2, on the tile and in the store. The first day
// is made yesterday by moving the stored day back, as the clock would have.
TEST_F(StartMenuRunTest, TheDailyTileOnTwoDaysInARowShowsAStreakOfTwo) {
    ASSERT_EQ(run("--press ButtonDaily@1 --seconds 3"), 0);
    EXPECT_EQ(pref("daily_streak"), "1");
    const int64_t today = DailyCoinsManager::midnightTicks(std::time(nullptr));
    if (pref("daily_last_day") != std::to_string(today)) GTEST_SKIP() << "the run crossed midnight";
    const std::string yesterday = std::to_string(today - 864000000000LL);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.db").c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, ("UPDATE prefs SET value = '" + yesterday + "' WHERE key = 'daily_last_day'").c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    ASSERT_EQ(run("--press ButtonDaily@1 --seconds 3"), 0);
    EXPECT_EQ(pref("daily_streak"), "2");
    EXPECT_EQ(pref("daily_last_day"), std::to_string(today));
    // The same day once more: today's result in a toast, and the streak stays.
    ASSERT_EQ(run("--press ButtonDaily@1 --seconds 2"), 0);
    EXPECT_EQ(pref("daily_streak"), "2");
    EXPECT_GE(shots("-CanvasToast.png"), 1);
}

}  // namespace
