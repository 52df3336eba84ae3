// The real program in a real window under Xvfb: a click with xdotool must reach the start screen's control.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ends the programs the test started, whichever way the test leaves.
struct Reaper {
    std::vector<pid_t> pids;
    void reap() {
        for (pid_t p : pids) kill(p, SIGKILL);
        for (pid_t p : pids) waitpid(p, nullptr, 0);
        pids.clear();
    }
    ~Reaper() { reap(); }
};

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
    // Ready once its socket exists; a loaded machine can take a while.
    const fs::path socket = "/tmp/.X11-unix/X" + display.substr(1);
    for (int i = 0; i < 200 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(socket)) << slurp((dir / "xvfb.log").string());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string dispEnv = "DISPLAY=" + display;
    pid_t game =
        spawn({LUMETTO_PLAYER, "--data-dir", (dir / "data").string(), "--seconds", "20", "--window-size", "540x960"},
              (dir / "game.log").string(),
              {dispEnv, "LUMETTO_TRACE_INPUT=1", "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"});
    reaper.pids.push_back(game);
    std::string cmd = dispEnv + " timeout 15 xdotool search --sync --name '^Lumetto$' > " + (dir / "win").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp((dir / "game.log").string());
    std::string win = slurp((dir / "win").string());
    win = win.substr(0, win.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string click =
        dispEnv + " xdotool mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    EXPECT_EQ(std::system(click.c_str()), 0);
    std::string log;
    for (int i = 0; i < 50; ++i) {
        log = slurp((dir / "game.log").string());
        if (log.find("on ") != std::string::npos && log.find(target->name()) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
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
    const fs::path socket = "/tmp/.X11-unix/X" + display.substr(1);
    for (int i = 0; i < 200 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(socket)) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return display;
}

// The size xdotool reports for the game's window, such as "540x960", after the window has settled.
std::string windowSize(const std::string& dispEnv, const fs::path& dir, const std::string& extraKey = "") {
    std::string out = (dir / "geom").string();
    std::string cmd = dispEnv + " timeout 15 xdotool search --sync --name '^Lumetto$' > " + (dir / "win").string();
    if (std::system(cmd.c_str()) != 0) return "no window";
    std::string win = slurp((dir / "win").string());
    win = win.substr(0, win.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!extraKey.empty()) {
        std::system((dispEnv + " xdotool key --window " + win + " " + extraKey).c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    std::system((dispEnv + " xdotool getwindowgeometry " + win + " > " + out).c_str());
    std::string g = slurp(out);
    auto at = g.find("Geometry: ");
    return at == std::string::npos ? g : g.substr(at + 10, g.find('\n', at) - at - 10);
}

TEST(WindowSize, FitsTheScreenInPortraitAndTakesTheCommandLineAndF11) {
    // Full screen is the window manager's to grant: openbox plays the desktop's part here.
    if (!onPath("Xvfb") || !onPath("xdotool") || !onPath("openbox"))
        GTEST_SKIP() << "Xvfb, xdotool and openbox come with scripts/setup";
    struct Case {
        std::string screen, option, key, expected;
    };
    const Case cases[] = {{"1080x1920x24", "", "", "540x960"},
                          {"1366x768x24", "", "", "405x720"},
                          {"1080x1920x24", "600x800", "", "600x800"},
                          {"1080x1920x24", "", "F11", "1080x1920"}};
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
        reaper.pids.push_back(spawn({"openbox"}, (dir / "wm.log").string(), {dispEnv}));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        reaper.pids.push_back(
            spawn(argv, (dir / "game.log").string(), {dispEnv, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"}));
        EXPECT_EQ(windowSize(dispEnv, dir, c.key), c.expected) << slurp((dir / "game.log").string());
        fs::remove_all(dir);
        reaper.reap();
        // A killed X server leaves its lock and socket behind.
        fs::remove("/tmp/.X" + display.substr(1) + "-lock");
        fs::remove("/tmp/.X11-unix/X" + display.substr(1));
    }
}

}  // namespace
