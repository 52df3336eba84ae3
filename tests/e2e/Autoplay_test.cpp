// The real program, headless, playing whole games by itself; its stored files are read back with SQLite.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/StoredValue.h"

namespace fs = std::filesystem;

namespace {

// status is the wait status pclose gives, not the exit code: 0 stands for a normal exit with code
// 0, other values are read with WIFEXITED and WEXITSTATUS. It is -1 when popen fails.
struct PlayerRun {
    int status = -1;
    std::vector<std::string> lines;  // stdout
};

// Blocks until the program ends, since pclose waits for it. args stands unquoted in the shell
// command so that it splits into separate options, while the paths are quoted.
PlayerRun play(const fs::path& data, const std::string& args) {
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(LUMETTO_PLAYER) +
                      "' --headless --data-dir '" + data.string() + "' " + args + " 2>/dev/null";
    PlayerRun r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    // fgets takes at most 511 characters at a time, so a longer line lands in lines as several
    // entries.
    while (p && fgets(buf, sizeof buf, p)) {
        std::string l = buf;
        if (!l.empty() && l.back() == '\n') l.pop_back();
        r.lines.push_back(l);
    }
    r.status = p ? pclose(p) : -1;
    return r;
}

// Reads one value of the settings store as text; "" when absent.
std::string pref(const fs::path& data, const std::string& key, const char* db = "prefs.db",
                 const char* sql = "SELECT value FROM prefs WHERE key = ?") {
    // The key is passed along whichever statement runs, so the queries over whole tables below
    // still mention one parameter, ?1.
    return storedValue(data / db, key, sql).value_or("");
}

struct GameLine {
    int n, mode, level, points, coins;
};

// Keeps the lines that match the pattern from start to end and skips the rest: "game 2: mode 7,
// level 21, points 12000, coins 290" becomes {2, 7, 21, 12000, 290}.
std::vector<GameLine> parse(const PlayerRun& r) {
    static const std::regex re(R"(^game (\d+): mode (\d+), level (-?\d+), points (-?\d+), coins (-?\d+)$)");
    std::vector<GameLine> out;
    for (auto& l : r.lines) {
        std::smatch m;
        if (std::regex_match(l, m, re))
            out.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
    }
    return out;
}

class AutoplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep the directories of tests running at the same
        // time apart.
        data = fs::temp_directory_path() / ("lumetto-e2e-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The program keeps its progress in this directory, so leftovers would change the levels,
        // points and coins a test expects.
        fs::remove_all(data);
    }
    void TearDown() override { fs::remove_all(data); }
    fs::path data;
};

TEST_F(AutoplayRun, PerfectGamesClimbAllTwentyOneLevelsAndStoreTheirProgress) {
    PlayerRun r = play(data, "--autoplay 2 --mode 7 --accuracy 1 --seed 7 --system-language en");
    ASSERT_EQ(r.status, 0);
    auto games = parse(r);
    ASSERT_EQ(games.size(), 2u) << (r.lines.empty() ? "" : r.lines.back());
    for (auto& g : games) {
        EXPECT_EQ(g.mode, 7);
        EXPECT_EQ(g.level, 21);
        EXPECT_GT(g.points, 10000);
    }
    // The stored level is one past the 21 the games report.
    EXPECT_EQ(pref(data, "NIVELL_GAME_MAXen"), "22");
    // Compared with the last game of the run, not with the best one.
    EXPECT_EQ(pref(data, "POINTS_TEMA_GAME7en"), std::to_string(games.back().points));
    EXPECT_EQ(pref(data, "game_coins"), std::to_string(games.back().coins));
}

TEST_F(AutoplayRun, AlwaysWrongEndsAtLevelZeroWithNoPointsAndNoCoins) {
    PlayerRun r = play(data, "--autoplay 1 --mode 3 --accuracy 0 --seed 1 --system-language en");
    ASSERT_EQ(r.status, 0);
    auto games = parse(r);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].mode, 3);
    EXPECT_EQ(games[0].level, 0);
    EXPECT_EQ(games[0].points, 0);
    EXPECT_EQ(games[0].coins, 260);  // the first-run coins and the day's, none for the game
}

TEST_F(AutoplayRun, FourGamesPayTheirCoinsAndKeepTheBests) {
    PlayerRun r = play(data, "--autoplay 4 --mode 7 --accuracy 0.9 --seed 11 --system-language en");
    ASSERT_EQ(r.status, 0);
    auto games = parse(r);
    ASSERT_EQ(games.size(), 4u);
    int coins = 260, bestLevel = 0, bestPoints = 0;  // the first-run coins and the day's
    for (auto& g : games) {
        // The sum runs on from game to game: four games with 2 points or more give 270, 280, 290
        // and 300.
        if (g.points >= 2) coins += 10;
        EXPECT_EQ(g.coins, coins) << "game " << g.n;
        bestLevel = std::max(bestLevel, g.level);
        bestPoints = std::max(bestPoints, g.points);
    }
    EXPECT_EQ(pref(data, "LEVEL77en"), std::to_string(bestLevel));
    EXPECT_EQ(pref(data, "14en"), std::to_string(bestPoints));
    // The local game-services player: the best score on the leaderboard, the achievements of the levels reached.
    EXPECT_EQ(pref(data, "", "game_services.db", "SELECT MAX(best) FROM scores WHERE ?1 = ''"),
              std::to_string(bestPoints));
    // The leading "0" lets std::stoi take an absent value as 0, while "03" still reads as 3.
    const int unlocked = std::stoi(
        "0" + pref(data, "", "game_services.db", "SELECT COUNT(*) FROM achievements WHERE percent >= 100 AND ?1 = ''"));
    // One achievement for each threshold reached: a best level of 16 gives 3, one of 21 gives 5.
    const int expected =
        (bestLevel >= 5) + (bestLevel >= 10) + (bestLevel >= 15) + (bestLevel >= 20) + (bestLevel >= 21);
    EXPECT_EQ(unlocked, expected) << "best level " << bestLevel;
}

// With both clocks off a perfect game is assisted: marked so, its bests apart, no leaderboard score,
// its achievements unlocked all the same.
TEST_F(AutoplayRun, AnAssistedGameKeepsItsBestsApartAndSendsNoScore) {
    // This short run creates the store, whose prefs table the insert below needs.
    ASSERT_EQ(play(data, "--seconds 1 --system-language en").status, 0);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &h), SQLITE_OK);
    // 0 turns a clock off and differs from the defaults of 5 and 200, which is what makes the game
    // assisted.
    EXPECT_EQ(sqlite3_exec(h,
                           "INSERT OR REPLACE INTO prefs VALUES ('assist_question_time', 'int', 0), "
                           "('assist_game_time', 'int', 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    PlayerRun r = play(data, "--autoplay 1 --mode 3 --accuracy 1 --seed 3 --system-language en");
    ASSERT_EQ(r.status, 0);
    auto games = parse(r);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].level, 21);
    EXPECT_EQ(pref(data, "GAME_ASSISTED"), "1");
    EXPECT_EQ(pref(data, "ASSISTED_LEVEL33en"), "21");
    EXPECT_EQ(pref(data, "ASSISTED_6en"), std::to_string(games[0].points));
    EXPECT_EQ(pref(data, "LEVEL33en"), "");
    EXPECT_EQ(pref(data, "6en"), "");
    EXPECT_EQ(pref(data, "", "game_services.db", "SELECT COUNT(*) FROM scores WHERE ?1 = ''"), "0");
    EXPECT_EQ(pref(data, "", "game_services.db", "SELECT COUNT(*) FROM achievements WHERE percent >= 100 AND ?1 = ''"),
              "5");
}

TEST_F(AutoplayRun, BadCommandLinesExitWithStatusTwo) {
    for (const char* args : {"--no-such-option", "--mode 9", "--accuracy 1.5", "--autoplay", "--frames x",
                             "--window-size 540", "--window-size 50x960", "--window-size 540x-9"}) {
        PlayerRun r = play(data, args);
        // The raw wait status is not 2 for exit code 2, and a program killed by a signal has no
        // exit code, so both macros are needed.
        EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 2) << args;
    }
}

}  // namespace
