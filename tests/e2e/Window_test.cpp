// The real program in a real window under Xvfb: a click with xdotool must reach the start screen's control.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

bool onPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& logFile,
            const std::vector<std::string>& env = {}) {
    pid_t pid = fork();
    if (pid == 0) {
        // Both streams away from the test runner's pipe, or it waits for this child to exit.
        FILE* f = std::freopen(logFile.c_str(), "w", stderr);
        FILE* o = std::freopen("/dev/null", "w", stdout);
        (void)f;
        (void)o;
        for (auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// A file that cannot be opened gives an empty string, so polling may begin before the log exists.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Asks again every 50 ms until `done` says yes or about `seconds` have passed; whether it said yes.
// A loaded machine can take a while; a quick one does not wait for nothing.
bool poll(const std::function<bool()>& done, double seconds = 60) {
    for (int i = 0; i < int(seconds * 20); ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// The X server on `dispEnv` takes clients.
bool serves(const std::string& dispEnv) {
    return std::system((dispEnv + " xdotool getdisplaygeometry >/dev/null 2>&1").c_str()) == 0;
}

// Ends the programs the test started, whichever way the test leaves.
struct Reaper {
    std::vector<pid_t> pids;
    // Signals all programs before waiting for the first, so they end side by side. Clearing the
    // list makes a second call, such as the destructor's, do nothing.
    void reap() {
        for (pid_t p : pids) kill(p, SIGKILL);
        for (pid_t p : pids) waitpid(p, nullptr, 0);
        pids.clear();
    }
    ~Reaper() { reap(); }
};

// The fixture's engine loads the scene inside the test to find out where the control lies; the
// program that gets clicked is a separate process.
class WindowSmoke : public EngineFixture {};

TEST_F(WindowSmoke, AClickInTheRealWindowReachesTheStartScreenControl) {
    if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool come with scripts/setup";
    // The control to click: the first mode button of the start screen (or its first button).
    eng->openScene("MainScene");
    engine::GameObject* target = eng->scene()->findActive("ButtonMode7");
    if (!target) {
        auto buttons = eng->scene()->activeComponents<engine::Button>();
        ASSERT_FALSE(buttons.empty());
        target = &buttons.front()->gameObject();
    }
    engine::RectF r = target->worldRect();
    const int x = int((r.x + r.w / 2) * 0.5f), y = int((r.y + r.h / 2) * 0.5f);  // 540 x 960 window

    fs::path dir = fs::temp_directory_path() / ("lumetto-xvfb-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string display = ":" + std::to_string(90 + getpid() % 500);
    Reaper reaper;
    pid_t xvfb =
        spawn({"Xvfb", display, "-screen", "0", "800x1000x24", "-nolisten", "tcp"}, (dir / "xvfb.log").string());
    reaper.pids.push_back(xvfb);
    std::string dispEnv = "DISPLAY=" + display;
    ASSERT_TRUE(poll([&] { return serves(dispEnv); })) << slurp((dir / "xvfb.log").string());
    pid_t game =
        spawn({LUMETTO_PLAYER, "--data-dir", (dir / "data").string(), "--seconds", "20", "--window-size", "540x960"},
              (dir / "game.log").string(),
              {dispEnv, "LUMETTO_TRACE_INPUT=1", "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"});
    reaper.pids.push_back(game);
    std::string cmd = dispEnv + " timeout 60 xdotool search --sync --name '^Lumetto$' > " + (dir / "win").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp((dir / "game.log").string());
    std::string win = slurp((dir / "win").string());
    win = win.substr(0, win.find('\n'));
    std::string click =
        dispEnv + " xdotool mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    // A window that has just come up may not take input yet: click again until a press arrives.
    std::string log;
    const auto pressed = [&] {
        log = slurp((dir / "game.log").string());
        return log.find("on ") != std::string::npos && log.find(target->name()) != std::string::npos;
    };
    poll([&] {
        EXPECT_EQ(std::system(click.c_str()), 0);
        return poll(pressed, 1);
    });
    kill(game, SIGTERM);  // SDL turns it into a quit: the program ends normally
    int status = -1;
    waitpid(game, &status, 0);
    reaper.pids.erase(reaper.pids.begin() + 1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_NE(log.find("input: press at"), std::string::npos) << log;
    EXPECT_NE(log.find(target->name()), std::string::npos) << log;
    fs::remove_all(dir);
}

// Starts Xvfb with one screen of the given size; the display name, or empty when it did not come up.
std::string startXvfb(const std::string& screen, int index, const fs::path& dir, Reaper& reaper) {
    std::string display = ":" + std::to_string(1000 + (getpid() % 1000) * 4 + index);
    reaper.pids.push_back(
        spawn({"Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp"}, (dir / "xvfb.log").string()));
    return poll([&] { return serves("DISPLAY=" + display); }) ? display : std::string();
}

// Starts openbox on the display; whether it has taken the screen.
bool startOpenbox(const std::string& dispEnv, const fs::path& dir, Reaper& reaper) {
    // The window manager has taken the screen once it names its check window on the root.
    const auto managed = [&] {
        return std::system(
                   (dispEnv + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'").c_str()) == 0;
    };
    // On a loaded machine an openbox now and then never comes up (nothing in its log): start another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const pid_t wm = spawn({"openbox"}, (dir / "wm.log").string(), {dispEnv});
        reaper.pids.push_back(wm);
        if (poll(managed, 20)) return true;
        kill(wm, SIGKILL);
        waitpid(wm, nullptr, 0);
        reaper.pids.pop_back();
    }
    return false;
}

// The game's window id, or empty when none came up.
std::string gameWindow(const std::string& dispEnv, const fs::path& dir) {
    std::string cmd = dispEnv + " timeout 60 xdotool search --sync --name '^Lumetto$' > " + (dir / "win").string();
    if (std::system(cmd.c_str()) != 0) return "";
    std::string win = slurp((dir / "win").string());
    return win.substr(0, win.find('\n'));
}

// The size xdotool reports for the game's window, such as "540x960": the expected one as soon as the
// window has it, else the last one seen once the window has had time to settle. With a key, the key is
// pressed once the window has the size `beforeKey`.
std::string windowSize(const std::string& dispEnv, const fs::path& dir, const std::string& expected,
                       const std::string& extraKey = "", const std::string& beforeKey = "") {
    std::string out = (dir / "geom").string();
    const std::string win = gameWindow(dispEnv, dir);
    if (win.empty()) return "no window";
    std::string size;
    const auto has = [&](const std::string& wanted) {
        std::system((dispEnv + " xdotool getwindowgeometry " + win + " > " + out).c_str());
        const std::string g = slurp(out);
        const auto at = g.find("Geometry: ");
        size = at == std::string::npos ? g : g.substr(at + 10, g.find('\n', at) - at - 10);
        return size == wanted;
    };
    if (extraKey.empty()) {
        poll([&] { return has(expected); });
        return size;
    }
    if (!poll([&] { return has(beforeKey); })) return size + " before the key";
    std::system((dispEnv + " xdotool key --window " + win + " " + extraKey).c_str());
    poll([&] { return has(expected); });
    return size;
}

TEST(WindowSize, FitsTheScreenInPortraitAndTakesTheCommandLineAndF11) {
    // Full screen is the window manager's to grant: openbox plays the desktop's part here.
    if (!onPath("Xvfb") || !onPath("xdotool") || !onPath("openbox"))
        GTEST_SKIP() << "Xvfb, xdotool and openbox come with scripts/setup";
    struct Case {
        std::string screen, option, key, expected, beforeKey;
    };
    const Case cases[] = {{"1080x1920x24", "", "", "540x960", ""},
                          {"1366x768x24", "", "", "405x720", ""},
                          {"1080x1920x24", "600x800", "", "600x800", ""},
                          {"1080x1920x24", "", "F11", "1080x1920", "540x960"}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen + " " + c.option + " " + c.key);
        fs::path dir = fs::temp_directory_path() / ("lumetto-size-" + std::to_string(getpid()));
        fs::create_directories(dir);
        Reaper reaper;
        const std::string display = startXvfb(c.screen, index++, dir, reaper);
        ASSERT_FALSE(display.empty()) << slurp((dir / "xvfb.log").string());
        std::vector<std::string> argv = {LUMETTO_PLAYER, "--data-dir", (dir / "data").string(), "--seconds", "20"};
        if (!c.option.empty()) argv.insert(argv.end(), {"--window-size", c.option});
        const std::string dispEnv = "DISPLAY=" + display;
        ASSERT_TRUE(startOpenbox(dispEnv, dir, reaper)) << slurp((dir / "wm.log").string());
        reaper.pids.push_back(
            spawn(argv, (dir / "game.log").string(), {dispEnv, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"}));
        EXPECT_EQ(windowSize(dispEnv, dir, c.expected, c.key, c.beforeKey), c.expected)
            << slurp((dir / "game.log").string());
        reaper.reap();  // first: a game still running writes into the folder
        fs::remove_all(dir);
        // A killed X server leaves its lock and socket behind.
        fs::remove("/tmp/.X" + display.substr(1) + "-lock");
        fs::remove("/tmp/.X11-unix/X" + display.substr(1));
    }
}

// Where the game says its clocks stood, line by line: "pause: question 2.08 s, game 197.16 s".
struct Reading {
    double question = -1, game = -1;
};
std::vector<Reading> readings(const std::string& log, const std::string& what) {
    std::vector<Reading> out;
    static const std::regex line(R"((?:^|\n)(\w+): question ([0-9.]+) s, game ([0-9.]+) s)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        if ((*it)[1] == what) out.push_back({std::stod((*it)[2]), std::stod((*it)[3])});
    return out;
}

TEST(WindowPause, AMinimisedGameResumesWithBothClocksWhereTheyWere) {
    if (!onPath("Xvfb") || !onPath("xdotool") || !onPath("openbox"))
        GTEST_SKIP() << "Xvfb, xdotool and openbox come with scripts/setup";
    fs::path dir = fs::temp_directory_path() / ("lumetto-pause-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Reaper reaper;
    const std::string display = startXvfb("1080x1920x24", 0, dir, reaper);
    ASSERT_FALSE(display.empty()) << slurp((dir / "xvfb.log").string());
    const std::string dispEnv = "DISPLAY=" + display;
    ASSERT_TRUE(startOpenbox(dispEnv, dir, reaper)) << slurp((dir / "wm.log").string());
    // Into a game, past the first game's rules cards; the pause button and back once, so the log shows
    // the clocks have run before the window goes.
    const std::string logFile = (dir / "game.log").string();
    reaper.pids.push_back(spawn({LUMETTO_PLAYER, "--data-dir", (dir / "data").string(), "--seconds", "600", "--press",
                                 "ButtonMode1@1", "--key", "Escape@2", "--press", "ButtonPause@4", "--key", "Escape@5"},
                                logFile, {dispEnv, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"}));
    const std::string win = gameWindow(dispEnv, dir);
    ASSERT_FALSE(win.empty()) << slurp(logFile);
    std::string log;
    const auto logged = [&](const std::string& what, size_t n, double seconds = 60) {
        return poll(
            [&] {
                log = slurp(logFile);
                return readings(log, what).size() >= n;
            },
            seconds);
    };
    ASSERT_TRUE(logged("resume", 1)) << log;
    ASSERT_LT(readings(log, "pause")[0].game, 200) << "the game clock had not started: " << log;

    const std::string x = dispEnv + " timeout 30 xdotool ";
    ASSERT_EQ(std::system((x + "windowminimize " + win).c_str()), 0);
    ASSERT_TRUE(logged("pause", 2)) << "the minimised window did not pause the game: " << log;
    std::this_thread::sleep_for(std::chrono::seconds(10));  // the time away the clocks must not count
    std::system((x + "windowmap " + win).c_str());
    EXPECT_EQ(std::system((x + "windowactivate " + win).c_str()), 0);
    // The card stays until the player closes it; a restored window may not take keys at once.
    poll([&] {
        EXPECT_EQ(std::system((x + "key --window " + win + " Escape").c_str()), 0);
        return logged("resume", 2, 1);
    });
    const auto paused = readings(log, "pause"), resumed = readings(log, "resume");
    ASSERT_GE(paused.size(), 2u) << log;
    ASSERT_GE(resumed.size(), 2u) << log;
    EXPECT_NEAR(resumed[1].question, paused[1].question, 0.2) << log;
    EXPECT_NEAR(resumed[1].game, paused[1].game, 0.2) << log;

    // And the game goes on: minimised again a little later, its game clock has run.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(std::system((x + "windowminimize " + win).c_str()), 0);
    ASSERT_TRUE(logged("pause", 3)) << log;
    EXPECT_LT(readings(log, "pause")[2].game, resumed[1].game) << log;
    reaper.reap();
    fs::remove_all(dir);
    fs::remove("/tmp/.X" + display.substr(1) + "-lock");
    fs::remove("/tmp/.X11-unix/X" + display.substr(1));
}

}  // namespace
