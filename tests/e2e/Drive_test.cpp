// The real program driven from its command line: --press and --key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct PlayerRun {
    int status = -1;
    std::string err;  // stderr
};

// The order of the redirections matters: 2>&1 first points the error stream at the pipe, then
// standard output alone goes to /dev/null. The other way round, both would be lost and err would
// stay empty.
PlayerRun drive(const fs::path& dir, const std::string& args) {
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(LUMETTO_PLAYER) +
                            "' --headless --data-dir '" + (dir / "data").string() + "' --screenshot-dir '" +
                            (dir / "shots").string() + "' " + args + " 2>&1 >/dev/null";
    PlayerRun r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) r.err += buf;
    r.status = p ? pclose(p) : -1;
    return r;
}

// The error_code overload gives an empty range when the folder does not exist, so a run without
// screenshots counts as 0 and does not throw.
int shots(const fs::path& dir, const std::string& suffix) {
    std::error_code ec;
    int n = 0;
    for (auto& e : fs::directory_iterator(dir / "shots", ec))
        if (e.path().filename().string().ends_with(suffix)) ++n;
    return n;
}
bool shot(const fs::path& dir, const std::string& suffix) { return shots(dir, suffix) > 0; }

class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Data and screenshots both live below this folder, so one removal resets a test
        // completely.
        dir = fs::temp_directory_path() / ("lumetto-drive-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(DriveTest, APressOpensTheGameAndAMissingPathIsAWarningThatLetsTheRunGoOn) {
    // The first step opens the game at 1 second; the second names a path that does not exist, half
    // a second later. Status 0 together with the warning shows that the run carried on to its end.
    PlayerRun r = drive(dir, "--press ButtonMode1@1 --press Nowhere/ButtonMode1@1.5 --seconds 3");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shot(dir, "-GameScene.png"));
    EXPECT_NE(r.err.find("warning: press: no active object Nowhere/ButtonMode1\n"), std::string::npos) << r.err;
}

TEST_F(DriveTest, TheBackKeyLeavesTheGameScreen) {
    // The first back closes the first game's rules cards, the second asks "Leave this game?", whose
    // Leave leaves.
    PlayerRun r = drive(dir, "--press ButtonMode1@1 --key Escape@2 --key Escape@2.5 --press ButtonLeave@3 --seconds 4");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shot(dir, "-DialogRules.png"));
    EXPECT_TRUE(shot(dir, "-DialogLeave.png"));
    // The start screen opens again after the game screen.
    EXPECT_TRUE(shot(dir, "-GameScene.png"));
    EXPECT_EQ(shots(dir, "-MainScene.png"), 2) << r.err;
}

// A driven first game shows the rules cards; once seen, even a run stopped on them, never again.
TEST_F(DriveTest, TheRulesCardsShowBeforeTheFirstGameOnly) {
    PlayerRun first = drive(dir, "--press ButtonMode1@1 --press ButtonNext@2.5 --seconds 3");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(shots(dir, "-DialogRules.png"), 2) << first.err;  // the first card, then the second
    fs::remove_all(dir / "shots");
    PlayerRun again = drive(dir, "--press ButtonMode1@1 --seconds 3");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(shot(dir, "-GameScene.png"));
    EXPECT_FALSE(shot(dir, "-DialogRules.png"));
    // From the menu they come back at any time.
    fs::remove_all(dir / "shots");
    PlayerRun menu = drive(dir, "--press ButtonMenu@1 --press VerticalLayout/ButtonHowToPlay@2 --seconds 3");
    EXPECT_EQ(menu.status, 0) << menu.err;
    EXPECT_TRUE(shot(dir, "-DialogRules.png"));
}

// Every new screen leaves its picture in a screenshot run: the rules cards and the celebration of a
// whole ladder, the statistics, and the review of a game's misses.
TEST_F(DriveTest, TheRulesTheCelebrationTheStatisticsAndTheReviewAreCaptured) {
    PlayerRun whole = drive(dir, "--autoplay 1 --accuracy 1 --seed 1");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_TRUE(shot(dir, "-DialogRules.png"));
    EXPECT_TRUE(shot(dir, "-Celebration.png"));
    PlayerRun stats = drive(dir, "--press ButtonMenu@1 --press VerticalLayout/ButtonStatistics@2 --seconds 3");
    EXPECT_EQ(stats.status, 0) << stats.err;
    EXPECT_TRUE(shot(dir, "-DialogStatistics.png"));
    // A game left to run out: its questions are missed, and the results list them.
    PlayerRun misses = drive(dir, "--press ButtonMode1@1 --press ButtonReview@210 --seconds 211");
    EXPECT_EQ(misses.status, 0) << misses.err;
    EXPECT_TRUE(shot(dir, "-DialogReview.png"));
}

TEST_F(DriveTest, MalformedStepsAreRefusedWithTheirFormat) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The cases are a step without a time, a time that is not a number, and a key name outside the
    // known set. Each has to end with status 2 and say what was expected.
    for (const Case& c : {Case{"--press ButtonMode1", "--press needs PATH@SECONDS"},
                          Case{"--key Escape@soon", "--key needs NAME@SECONDS"},
                          Case{"--key Space@1", "--key knows Escape, 1, 2, Left and Right, not 'Space'"}}) {
        PlayerRun r = drive(dir, c.args);
        EXPECT_EQ(WEXITSTATUS(r.status), 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
