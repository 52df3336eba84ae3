// The real program, headless, on damaged files, unusable folders, signals and kills at random points.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Zip.h"
#include "support/StoredValue.h"

namespace fs = std::filesystem;

namespace {

std::string playerCommand(const fs::path& data, const std::string& args, const std::string& package = "",
                          const std::string& before = "") {
    return before + "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy exec '" + std::string(LUMETTO_PLAYER) +
           "' --headless --data-dir '" + data.string() + "' " +
           (package.empty() ? "" : "--package '" + package + "' ") + args;
}

// `status` is the raw wait status and has to go through exitCode; -1 means the command could not
// be started. `levels` and `coins` grow together, so the same index means the same game.
struct PlayerRun {
    int status = -1;
    std::string out, err;
    std::vector<int> levels, coins;  // of each finished game
};

PlayerRun play(const fs::path& data, const std::string& args, const std::string& package = "",
               const std::string& before = "") {
    static int runs = 0;
    const fs::path errFile = fs::temp_directory_path() /
                             ("lumetto-rec-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + ".stderr");
    PlayerRun r;
    FILE* p = popen((playerCommand(data, args, package, before) + " 2>'" + errFile.string() + "'").c_str(), "r");
    char buf[512];
    static const std::regex re(R"(^game \d+: mode \d+, level (-?\d+), points -?\d+, coins (-?\d+)\n?$)");
    while (p && fgets(buf, sizeof buf, p)) {
        r.out += buf;
        std::cmatch m;
        if (std::regex_match(buf, m, re)) {
            r.levels.push_back(std::stoi(m[1]));
            r.coins.push_back(std::stoi(m[2]));
        }
    }
    r.status = p ? pclose(p) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(errFile);
    return r;
}

// Death by a signal gives -1, so a crash cannot pass for an expected exit code of 0 or 2.
int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Whether the process has its SIGTERM handler installed (its SigCgt mask in /proc).
bool catchesSigterm(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos)
            return true;  // ended already: the kill tells
        else if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return true;  // gone already: the kill tells
}

// Starts the player and kills it with SIGKILL after `after`; true when it was still running then.
bool killedAfter(const fs::path& data, const std::string& args, std::chrono::microseconds after) {
    const std::string cmd = playerCommand(data, args) + " >/dev/null 2>&1";
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(after);
    // kill also succeeds on a child that has ended but has not been waited for. The wait status
    // below therefore decides whether the signal really ended it.
    const bool running = kill(child, SIGKILL) == 0;
    int status = 0;
    waitpid(child, &status, 0);
    return running && WIFSIGNALED(status);
}

// One integer setting as the file holds it; -1 when absent.
long long pref(const fs::path& data, const std::string& key) {
    // The -1 keeps an absent key apart from a stored 0; callers that add amounts up raise it to 0
    // first.
    const std::optional<std::string> v = storedValue(data / "prefs.db", key);
    return v ? std::strtoll(v->c_str(), nullptr, 10) : -1;
}

// The installed question database is either absent or whole.
::testing::AssertionResult absentOrWhole(const fs::path& db) {
    if (!fs::exists(db)) return ::testing::AssertionSuccess();
    sqlite3* h = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    if (verdict == "ok") return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << db << " is installed but damaged: " << verdict;
}

class RecoveryRun : public ::testing::Test {
protected:
    void SetUp() override {
        data = fs::temp_directory_path() / ("lumetto-rec-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
    }
    void TearDown() override { fs::remove_all(data); }
    fs::path data;
};

// A fixed seed and full accuracy make the game repeatable; the tests that check its level expect
// 21.
constexpr const char* kPerfect = "--autoplay 1 --mode 7 --accuracy 1 --seed 5 --system-language en";

TEST_F(RecoveryRun, TruncatedQuestionDatabaseIsRepairedAtTheNextStartAndTheGameIsWon) {
    ASSERT_EQ(exitCode(play(data, "--frames 2 --system-language en").status), 0);
    // The database installs at the first draw.
    ASSERT_EQ(play(data, kPerfect).levels, std::vector<int>{21});
    // The file is an SQLite database in spite of its extension, and absentOrWhole opens it as one.
    // The game above must have installed it, or file_size throws.
    const fs::path db = data / "EN.rar";
    const auto whole = fs::file_size(db);
    // The first third keeps the database header, so the file still starts like a database while
    // most of its content is gone.
    fs::resize_file(db, whole / 3);

    PlayerRun r = play(data, kPerfect);
    EXPECT_EQ(exitCode(r.status), 0);
    EXPECT_EQ(r.levels, std::vector<int>{21}) << r.err;
    EXPECT_EQ(fs::file_size(db), whole);
    // The message shows that the repair ran, which a won game alone would not prove.
    EXPECT_NE(r.err.find("set aside and installed again"), std::string::npos) << r.err;
}

TEST_F(RecoveryRun, UnreadableSettingsAreKeptAsideAndTheNewStoreKeepsWhatTheNextGameEarns) {
    ASSERT_EQ(play(data, kPerfect).levels.size(), 1u);
    {
        // Opening for both input and output keeps the old content, so just the first bytes change.
        // SQLite recognises its files by a fixed string at the start, which this overwrites. The
        // block closes the stream, so the damage is on disk before it is read back.
        std::fstream f(data / "prefs.db", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f << "this is no longer a database header";
    }
    const std::string damaged = [&] {
        std::ifstream in(data / "prefs.db", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    PlayerRun r = play(data, kPerfect);
    ASSERT_EQ(exitCode(r.status), 0) << r.err;
    ASSERT_EQ(r.coins.size(), 1u);
    EXPECT_EQ(r.coins[0], 250 + 10 + 10) << "a first start on the new store, its day's coins, and this game's";
    EXPECT_EQ(pref(data, "game_coins"), 270) << "kept on disk";

    std::vector<fs::path> aside;
    // The journal companions may be set aside under the same prefix, so they are filtered out and
    // the store itself is counted.
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().rfind("prefs.db.unreadable-", 0) == 0 &&
            e.path().filename().string().find("-wal") == std::string::npos &&
            e.path().filename().string().find("-shm") == std::string::npos)
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged) << "kept as it was found";

    // With accuracy 0 the game is expected to earn nothing, so the balance must stay at 270.
    // Another first start would add its 250 again.
    PlayerRun next = play(data, "--autoplay 1 --mode 3 --accuracy 0 --seed 2 --system-language en");
    ASSERT_EQ(next.coins.size(), 1u);
    EXPECT_EQ(next.coins[0], 270) << "no second first start";
}

TEST_F(RecoveryRun, DataFolderThatCannotBeWrittenExitsTwoNamingIt) {
    fs::create_directories(data);
    std::ofstream(data / "file") << "x";
    // Creating a folder below a plain file fails for every user, root included, which permission
    // bits would not ensure.
    const fs::path inside = data / "file" / "lumetto";  // a folder under a plain file
    PlayerRun r = play(inside, "--frames 5");
    EXPECT_EQ(exitCode(r.status), 2);
    EXPECT_NE(r.err.find(inside.string()), std::string::npos) << r.err;
    // One newline means one line of message.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Every --config that cannot be used is one line naming the file and why, and exit 2.
TEST_F(RecoveryRun, AConfigurationThatCannotBeUsedExitsTwoWithOneLine) {
    fs::create_directories(data);
    const fs::path file = data / "config.json";
    struct Case {
        std::string name, given, text, said;  // given: the path passed (the file written when empty)
    };
    const std::vector<Case> cases = {
        {"deep", "", std::string(200000, '[') + std::string(200000, ']'), "nested deeper"},
        {"folder", data.string(), "", "is a folder"},
        {"device", "/dev/zero", "", "not a regular file"},
        {"missing", (data / "none.json").string(), "", "cannot be read"},
        {"too big", "", "{\"comment\": \"" + std::string(2 << 20, 'x') + "\"}", "larger than 1 MB"},
        {"not an object", "", "[1, 2]", "not a JSON object"},
        {"number for text", "", R"({"pathNotification": 5})", "'pathNotification' must be text, not a whole number"},
        {"list for an unknown key", "", R"({"extra": [1]})", "'extra' must be text, not a list"},
        {"text for the time-out", "", R"({"requestTimeoutSeconds": "2"})",
         "'requestTimeoutSeconds' must be a whole number, not text"},
        {"no time-out", "", R"({"requestTimeoutSeconds": 0})", "'requestTimeoutSeconds' must be from 1 to 3600, not 0"},
        {"a time-out of days", "", R"({"requestTimeoutSeconds": 86400})",
         "'requestTimeoutSeconds' must be from 1 to 3600, not 86400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.given.empty()) std::ofstream(file, std::ios::trunc) << c.text;
        const std::string path = c.given.empty() ? file.string() : c.given;
        PlayerRun r = play(data / "d", "--frames 5 --config '" + path + "'");
        EXPECT_EQ(exitCode(r.status), 2);
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    std::ofstream(file, std::ios::trunc) << R"({"pathNotification": "", "supportEmail": "a@b.c"})";
    EXPECT_EQ(exitCode(play(data / "d", "--frames 5 --config '" + file.string() + "'").status), 0);
}

TEST_F(RecoveryRun, SigtermSigintAndSighupEndTheRunCleanlyWithTheJournalCheckpointed) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        fs::remove_all(data);
        const fs::path log = data.parent_path() / (data.filename().string() + "-signal.log");
        const std::string cmd =
            playerCommand(data, "--autoplay 1000 --seed 3 --system-language en") + " >'" + log.string() + "' 2>&1";
        const pid_t child = fork();
        if (child == 0) {
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Wait until it has played a game (the running game keeps its store to itself, so it says so
        // in its output).
        const auto playedOne = [&] {
            std::ifstream in(log);
            return std::string(std::istreambuf_iterator<char>(in), {}).find("game 1:") != std::string::npos;
        };
        for (int i = 0; i < 1000 && !playedOne(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(kill(child, sig), 0);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(exitCode(status), 0);
        std::error_code ec;
        EXPECT_FALSE(fs::exists(data / "prefs.db-wal", ec) && fs::file_size(data / "prefs.db-wal", ec) > 0)
            << "the journal is checkpointed into the store";
        EXPECT_GE(pref(data, "game_coins"), 250);
        fs::remove(log);
    }
}

// A quit signal at any moment of a start (before the stores open, during the install, the first
// frames) ends the run with exit 0 and every journal checkpointed. A kill-test file of a run killed
// before it could remove it is gone after the next start.
TEST_F(RecoveryRun, SigtermsAtRandomMomentsOfTheFirstSecondAllExitZeroWithEmptyJournals) {
    std::mt19937 rng(2027);
    constexpr int kSide = 5;  // runs side by side, each on its own data folder
    int early = 0;
    for (int round = 0; round < 100 / kSide; ++round) {
        SCOPED_TRACE(round);
        struct Run {
            fs::path folder;
            pid_t pid = 0;
            std::chrono::steady_clock::time_point due;
        };
        std::vector<Run> runs(kSide);
        for (int k = 0; k < kSide; ++k) {
            Run& r = runs[size_t(k)];
            r.folder = data / std::to_string(k);
            if (round % 2 == 0) fs::remove_all(r.folder);  // half of them first starts: the install, the grant
            const std::vector<std::string> argv = {
                "lumetto", "--headless", "--data-dir",          r.folder.string(),   "--autoplay",
                "1000",    "--seed",     std::to_string(round), "--system-language", "en"};
            int ready[2];
            ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
            r.pid = fork();
            if (r.pid == 0) {
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
                setenv("SDL_AUDIODRIVER", "dummy", 1);
                const int devnull = open("/dev/null", O_WRONLY);
                dup2(devnull, 1);
                dup2(devnull, 2);
                std::vector<char*> cargv;
                for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
                cargv.push_back(nullptr);
                execv(LUMETTO_PLAYER, cargv.data());
                _exit(127);
            }
            close(ready[1]);
            char byte;
            ASSERT_EQ(read(ready[0], &byte, 1), 0) << "the program started";  // closed by the exec
            close(ready[0]);
            const auto exec = std::chrono::steady_clock::now();
            const auto after = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1000000)(rng));
            early += after < std::chrono::milliseconds(100);
            r.due = exec + after;
        }
        std::sort(runs.begin(), runs.end(), [](const Run& x, const Run& y) { return x.due < y.due; });
        for (Run& r : runs) {
            // The dynamic loader maps the libraries before any line of the program runs (a few ms):
            // the moments counted are those from when the program can take a signal.
            while (!catchesSigterm(r.pid)) std::this_thread::sleep_for(std::chrono::microseconds(100));
            std::this_thread::sleep_until(r.due);
            ASSERT_EQ(kill(r.pid, SIGTERM), 0);
        }
        for (Run& r : runs) {
            int status = 0;
            waitpid(r.pid, &status, 0);
            EXPECT_EQ(exitCode(status), 0) << "signalled: " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            for (const char* journal : {"prefs.db-wal", "game_services.db-wal"}) {
                std::error_code ec;
                EXPECT_FALSE(fs::exists(r.folder / journal, ec) && fs::file_size(r.folder / journal, ec) > 0)
                    << journal;
            }
            EXPECT_TRUE(absentOrWhole(r.folder / "EN.rar"));
        }
    }
    EXPECT_GT(early, 3) << "some in the first 100 ms";
    const fs::path folder = data / "0";
    std::ofstream(folder / ".write-test-4194304") << "x";  // no process has this number
    ASSERT_EQ(exitCode(play(folder, "--frames 2").status), 0);
    EXPECT_FALSE(fs::exists(folder / ".write-test-4194304"));
}

// Storage that takes no more than a few KB more (a file size limit, as a nearly full disk): the
// games go on, the run says progress was not saved and exits non-zero, and what the games earned
// reaches the store once there is room again.
TEST_F(RecoveryRun, AStoreThatCannotGrowIsToldAndExitsNonZeroAndNothingIsLost) {
    ASSERT_EQ(play(data, kPerfect).levels.size(), 1u);  // a good store and the pack installed
    const long long before = pref(data, "game_coins");
    const std::string args = "--autoplay 2 --mode 7 --accuracy 1 --seed 6 --system-language en";
    PlayerRun r = play(data, args, "", "ulimit -f 16; ");
    EXPECT_EQ(exitCode(r.status), 1) << r.err;
    EXPECT_NE(r.err.find("lumetto: progress was not saved"), std::string::npos) << r.err;
    ASSERT_EQ(r.levels, (std::vector<int>{21, 21})) << "the games go on: " << r.err;
    EXPECT_GT(r.coins[1], before);
    PlayerRun next = play(data, "--autoplay 1 --mode 7 --accuracy 0 --seed 2 --system-language en");
    EXPECT_EQ(exitCode(next.status), 0) << next.err;
    ASSERT_EQ(next.coins.size(), 1u);
    EXPECT_GE(next.coins[0], r.coins[1]) << "what the limited run earned was kept";
}

// A first start whose question pack cannot be installed: autoplay and a headless run stop non-zero
// with the reason; Retry tries the install again (and shows the message again while it fails).
TEST_F(RecoveryRun, APackThatCannotInstallIsShownWithRetryAndEndsAHeadlessRunNonZero) {
    fs::create_directories(data);
    auto reader = engine::ZipReader::open(LUMETTO_PACKAGE);
    ASSERT_TRUE(reader) << reader.error();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
    for (const auto& name : reader->names()) {
        const bool pack = name.rfind("assets/", 0) == 0 && name.size() == 13 && name.substr(9) == ".zip";
        const std::string broken = "not a zip archive";
        entries.push_back({name, pack ? std::vector<uint8_t>(broken.begin(), broken.end()) : *reader->read(name)});
    }
    const std::string package = (data / "broken.pak").string();
    ASSERT_EQ(engine::writeZip(package, entries).error(), "");

    PlayerRun r = play(data / "a", "--autoplay 1 --seed 1 --system-language en", package);
    EXPECT_EQ(exitCode(r.status), 1) << r.err;
    EXPECT_NE(r.err.find("autoplay: the question pack cannot be installed"), std::string::npos) << r.err;
    EXPECT_TRUE(r.levels.empty());

    const fs::path shots = data / "shots";
    PlayerRun w = play(data / "w",
                       "--system-language en --press ButtonMode7@1 --key Escape@2.5 --press ButtonRetry@5 --seconds 8 "
                       "--screenshot-dir '" +
                           shots.string() + "'",
                       package);
    EXPECT_EQ(exitCode(w.status), 1) << w.err;
    EXPECT_NE(w.err.find("lumetto: the question pack cannot be installed: "), std::string::npos) << w.err;
    size_t tries = 0;
    for (size_t at = 0; (at = w.err.find("cannot be installed:", at)) != std::string::npos; ++at) ++tries;
    EXPECT_GE(tries, 3u) << "the first try, the retry, and the last line: " << w.err;
    int shown = 0;
    for (const auto& e : fs::directory_iterator(shots))
        shown += e.path().filename().string().find("CanvasPackFailure") != std::string::npos;
    EXPECT_GE(shown, 1);
}

// A folder where the question database goes is moved aside and the pack installed again; a coin
// balance that is no whole number is logged and its text kept before the next game's write.
TEST_F(RecoveryRun, AFolderInThePacksPlaceAndATextBalanceAreMendedAndSaid) {
    ASSERT_EQ(play(data, kPerfect).levels.size(), 1u);
    fs::remove(data / "EN.rar");
    fs::create_directories(data / "EN.rar" / "inside");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "UPDATE prefs SET type='string', value='12 coins' WHERE key='game_coins'", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    PlayerRun r = play(data, kPerfect);
    EXPECT_EQ(exitCode(r.status), 0) << r.err;
    EXPECT_EQ(r.levels, std::vector<int>{21}) << r.err;
    EXPECT_TRUE(fs::is_regular_file(data / "EN.rar"));
    EXPECT_TRUE(absentOrWhole(data / "EN.rar"));
    EXPECT_NE(r.err.find("was not a file; moved aside"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("'12 coins' is not a whole number"), std::string::npos) << r.err;
    EXPECT_EQ(storedValue(data / "prefs.db", "game_coins_unreadable"), std::optional<std::string>("12 coins"));
}

// Killed dead between the daily grant and its day stamp (the kill point the campaign names): both
// are one commit, so the next start pays the day's coins once, never twice.
TEST_F(RecoveryRun, AKillBetweenTheDailyGrantAndItsDayPaysTheCoinsOnce) {
    PlayerRun killed = play(data, kPerfect, "", "LUMETTO_KILL_AT=daily-grant ");
    EXPECT_FALSE(WIFEXITED(killed.status)) << "stopped dead at the kill point";
    EXPECT_EQ(pref(data, "dailyCoins"), -1) << "no day stamp";
    EXPECT_LT(pref(data, "coins_in_flight"), 1) << "no coins without their day";
    PlayerRun r = play(data, "--autoplay 1 --mode 7 --accuracy 0 --seed 2 --system-language en");
    ASSERT_EQ(r.coins.size(), 1u) << r.err;
    EXPECT_EQ(r.coins[0], 250 + 10) << "the first-run coins and one daily grant";
}

// A screen whose layout is missing or broken ends an autoplay run non-zero, never a hang.
TEST_F(RecoveryRun, AutoplayOnAMissingOrBrokenScreenExitsNonZero) {
    struct Case {
        std::string layout, text, said;  // the layout replaced (empty text: left out), what stderr says
    };
    const std::vector<Case> cases = {
        {"assets/scenes/GameScene.json", "", "stuck"},
        {"assets/scenes/MainScene.json", "", "no screen is open"},
        {"assets/scenes/MainScene.json", "{\"objects\": [", "no screen is open"},
    };
    auto reader = engine::ZipReader::open(LUMETTO_PACKAGE);
    ASSERT_TRUE(reader) << reader.error();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout + " '" + c.text + "'");
        fs::remove_all(data);
        fs::create_directories(data);
        std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
        for (const auto& name : reader->names())
            if (name != c.layout) entries.push_back({name, *reader->read(name)});
        if (!c.text.empty()) entries.push_back({c.layout, std::vector<uint8_t>(c.text.begin(), c.text.end())});
        const std::string package = (data / "changed.pak").string();
        ASSERT_EQ(engine::writeZip(package, entries).error(), "");
        PlayerRun r = play(data / "d", "--autoplay 1 --seed 1 --system-language en", package);
        EXPECT_NE(exitCode(r.status), 0);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

// Kills at random points of a first start (the install, the first-run grant) and of games (coin
// bursts in flight): nothing installed is ever damaged, the first-run grant is whole or absent,
// and no coin already earned is lost.
TEST_F(RecoveryRun, KillsAtRandomPointsLoseNothingAndLeaveNothingHalfDone) {
    auto args = [](int seed) {
        return "--autoplay 3 --mode 7 --accuracy 0.9 --seed " + std::to_string(seed) + " --system-language en";
    };
    // Kill points spread over the first part of a whole run as this machine takes it (the quicker of
    // two, a first start and a later one), so that most land mid-run on a fast machine and a loaded
    // one alike.
    const fs::path scratch = data.string() + "-timing";
    auto timed = [&](bool fresh) {
        long long quickest = 0;
        for (int n = 0; n < 2; ++n) {
            if (fresh) fs::remove_all(scratch);
            const auto t0 = std::chrono::steady_clock::now();
            play(scratch, args(0));
            const auto took =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
            quickest = n == 0 ? took : std::min<long long>(quickest, took);
        }
        return int(std::max<long long>(5000, quickest * 6 / 10));
    };
    const int firstStart = timed(true), laterStart = timed(false);
    fs::remove_all(scratch);

    std::mt19937 rng(12345);
    long long total = 0;  // coins held plus coins in flight
    int kills = 0;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        if (i < 12) fs::remove_all(data);  // first starts: install and grant
        const int whole = i < 12 ? firstStart : laterStart;
        const auto after = std::chrono::microseconds(std::uniform_int_distribution<int>(2000, whole)(rng));
        kills += killedAfter(data, args(i), after);
        EXPECT_TRUE(absentOrWhole(data / "EN.rar"));
        const long long granted = pref(data, "firts_time_coins_1"), coins = pref(data, "game_coins");
        const long long inFlight = std::max(0LL, pref(data, "coins_in_flight"));
        if (granted == 1)
            EXPECT_GE(coins, 250) << "the flag without its coins";
        else
            EXPECT_LT(coins, 1) << "coins without the flag";
        // An absent balance (killed before the first-run grant) holds nothing.
        const long long held = std::max(0LL, coins) + inFlight;
        if (i >= 12) {
            EXPECT_GE(held, total) << "coins lost by a kill";
        }
        total = held;
    }
    EXPECT_GT(kills, 12) << "most runs were still going when killed";
    PlayerRun r = play(data, kPerfect);
    ASSERT_EQ(r.levels, std::vector<int>{21}) << r.err;
    EXPECT_GE(r.coins[0], total + 10);
    EXPECT_EQ(pref(data, "coins_in_flight") > 0, false);
}

}  // namespace
