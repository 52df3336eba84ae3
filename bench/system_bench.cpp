// The player as a program against bare SDL programs on the same machine: start-up to the first
// frame saved as PNG (with a used and a fresh data folder), the first frame of a window, peak
// memory in play (drawing nothing, drawing every frame headless, and in a window), and CPU of a
// window in the game screen under X (run by bench/run, which starts Xvfb). Times and sizes are
// reported as values; bench/run prints ratios.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Baselines.h"
#include "common/Logs.h"
#include "engine/app/Engine.h"
#include "shell/SceneManagerZorvan.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kW = 540, kH = 960;

struct Child {
    int status = -1;
    double seconds = 0;  // wall time
    long maxRssKb = 0;   // peak resident memory
};

Child runHere(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    Child c;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
        rusage ru{};
        wait4(pid, &c.status, 0, &ru);
        c.maxRssKb = ru.ru_maxrss;
    }
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&fa);
    return c;
}

// Children are started by a small process forked before any benchmark runs: a child's peak memory
// (ru_maxrss) counts its parent's at the time it was started, and this program grows as it runs.
class Spawner {
public:
    Spawner() {
        int req[2], rep[2];
        if (pipe2(req, O_CLOEXEC) != 0 || pipe2(rep, O_CLOEXEC) != 0) return;
        std::signal(SIGPIPE, SIG_IGN);  // a helper that died is a failed run, not the end of this one
        pid_ = fork();
        if (pid_ == 0) {
            close(req[1]);
            close(rep[0]);
            serve(req[0], rep[1]);
            _exit(0);
        }
        close(req[0]);
        close(rep[1]);
        to_ = req[1];
        from_ = rep[0];
    }
    ~Spawner() {
        if (pid_ <= 0) return;
        close(to_);
        close(from_);
        waitpid(pid_, nullptr, 0);
    }
    Spawner(const Spawner&) = delete;
    Spawner& operator=(const Spawner&) = delete;

    Child run(const std::vector<std::string>& args) {
        if (pid_ <= 0) return runHere(args);
        std::string msg;
        const auto put = [&msg](uint32_t n) { msg.append(reinterpret_cast<const char*>(&n), sizeof n); };
        put(uint32_t(args.size()));
        for (const std::string& a : args) put(uint32_t(a.size())), msg += a;
        Child c;
        if (!writeAll(to_, msg.data(), msg.size()) || !readAll(from_, &c, sizeof c)) c.status = -1;
        return c;
    }

private:
    static bool readAll(int fd, void* p, size_t n) {
        for (auto* at = static_cast<char*>(p); n > 0;) {
            const ssize_t got = read(fd, at, n);
            if (got <= 0) return false;
            at += got, n -= size_t(got);
        }
        return true;
    }
    static bool writeAll(int fd, const void* p, size_t n) {
        for (auto* at = static_cast<const char*>(p); n > 0;) {
            const ssize_t put = write(fd, at, n);
            if (put <= 0) return false;
            at += put, n -= size_t(put);
        }
        return true;
    }
    static void serve(int in, int out) {
        for (uint32_t count = 0; readAll(in, &count, sizeof count);) {
            std::vector<std::string> args(count);
            for (std::string& a : args) {
                uint32_t n = 0;
                if (!readAll(in, &n, sizeof n)) return;
                a.resize(n);
                if (n && !readAll(in, a.data(), n)) return;
            }
            const Child c = runHere(args);
            if (!writeAll(out, &c, sizeof c)) return;
        }
    }
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
};

Spawner spawner;  // made before main, while this program is small

Child run(const std::vector<std::string>& args) { return spawner.run(args); }

void report(benchmark::State& state, double value, const char* unit) {
    state.counters["value"] = value;
    state.SetLabel(unit);
}

// Baseline: a bare SDL program that starts, draws a frame, saves it as PNG and quits.
void StartUp_Baseline(benchmark::State& state) {
    BenchDir dir("bare");
    const std::string png = (dir.path / "frame.png").string();
    for (auto _ : state) {
        const Child c = run({LUMETTO_BARE_SDL, "png", png});
        if (c.status != 0) state.SkipWithError("the bare program failed");
        state.SetIterationTime(c.seconds);
    }
}
BENCHMARK(StartUp_Baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The player, headless, to its first scene's picture (taken at 0.5 s of game time) and out.
void StartUp_FirstPng(benchmark::State& state) {
    BenchDir dir("start");
    const std::string data = (dir.path / "data").string(), shots = (dir.path / "shots").string();
    const std::vector<std::string> args = {LUMETTO_PLAYER, "--headless", "--package",        LUMETTO_PACKAGE,
                                           "--data-dir",   data,         "--screenshot-dir", shots,
                                           "--seconds",    "0.55"};
    run(args);  // the first start installs the question pack: measured are the starts after it
    for (auto _ : state) {
        fs::remove_all(shots);
        const Child c = run(args);
        if (c.status != 0 || fs::is_empty(shots)) state.SkipWithError("the player drew no picture");
        state.SetIterationTime(c.seconds);
    }
}
BENCHMARK(StartUp_FirstPng)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// A first start: a fresh data folder each time, so the stores are made and the art rasterised, to
// the first scene's picture (the question pack is installed later, at the first question).
void StartUp_FreshData(benchmark::State& state) {
    BenchDir dir("fresh");
    const std::string data = (dir.path / "data").string(), shots = (dir.path / "shots").string();
    for (auto _ : state) {
        fs::remove_all(data);
        fs::remove_all(shots);
        const Child c = run({LUMETTO_PLAYER, "--headless", "--package", LUMETTO_PACKAGE, "--data-dir", data,
                             "--screenshot-dir", shots, "--seconds", "0.55"});
        if (c.status != 0 || fs::is_empty(shots)) state.SkipWithError("the player drew no picture");
        state.SetIterationTime(c.seconds);
    }
}
BENCHMARK(StartUp_FreshData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// A window under X, through env so that both programs start the same way: SDL on the X display and
// the audio device the desktop would give (not the benchmarks' dummy one).
std::vector<std::string> inWindow(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/env", "-u", "SDL_AUDIODRIVER", "SDL_VIDEODRIVER=x11"});
    return args;
}

// Baseline: a bare program that opens the cheapest window of the size, shows one frame and quits.
void FirstFrame_Baseline(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no X display (bench/run starts Xvfb)");
    for (auto _ : state) {
        const Child c = run(inWindow({LUMETTO_BARE_SDL, "first-frame"}));
        if (c.status != 0) state.SkipWithError("the bare program failed");
        state.SetIterationTime(c.seconds);
    }
}
BENCHMARK(FirstFrame_Baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The player in a window (a used data folder), its first frame shown, and out.
void FirstFrame_Window(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no X display (bench/run starts Xvfb)");
    BenchDir dir("first-frame");
    const std::vector<std::string> args =
        inWindow({LUMETTO_PLAYER, "--package", LUMETTO_PACKAGE, "--data-dir", (dir.path / "data").string(),
                  "--window-size", "540x960", "--frames", "1"});
    run(args);  // the first start installs the question pack
    for (auto _ : state) {
        const Child c = run(args);
        if (c.status != 0) state.SkipWithError("the player failed");
        state.SetIterationTime(c.seconds);
    }
}
BENCHMARK(FirstFrame_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Peak memory of the bare program, and of the player through a whole game.
void Rss_Baseline(benchmark::State& state) {
    BenchDir dir("bare-rss");
    long kb = 0;
    for (auto _ : state) kb = run({LUMETTO_BARE_SDL, "png", (dir.path / "frame.png").string()}).maxRssKb;
    report(state, double(kb), "KB");
}
BENCHMARK(Rss_Baseline)->Iterations(3);

void Rss_InPlay(benchmark::State& state) {
    BenchDir dir("rss");
    long kb = 0;
    for (auto _ : state) {
        const Child c = run({LUMETTO_PLAYER, "--headless", "--package", LUMETTO_PACKAGE, "--data-dir",
                             (dir.path / "data").string(), "--autoplay", "1", "--seed", "1"});
        if (c.status != 0) state.SkipWithError("the player failed");
        kb = c.maxRssKb;
    }
    report(state, double(kb), "KB");
}
BENCHMARK(Rss_InPlay)->Iterations(3);

// A whole game drawn every frame, headless, as a window would draw it.
void Rss_DrawingHeadless(benchmark::State& state) {
    BenchDir dir("rss-drawing");
    long kb = 0;
    for (auto _ : state) {
        const Child c = run({LUMETTO_PLAYER, "--headless", "--draw-every-frame", "--package", LUMETTO_PACKAGE,
                             "--data-dir", (dir.path / "data").string(), "--autoplay", "1", "--seed", "1"});
        if (c.status != 0) state.SkipWithError("the player failed");
        kb = c.maxRssKb;
    }
    report(state, double(kb), "KB");
}
BENCHMARK(Rss_DrawingHeadless)->Iterations(1);

// Peak memory in a window: the bare window program against the player's start screen and the first
// seconds of a game by autoplay (a whole game in a window takes its 200 s of real time).
void RssWindow_Baseline(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no X display (bench/run starts Xvfb)");
    long kb = 0;
    for (auto _ : state) {
        const Child c = run(inWindow({LUMETTO_BARE_SDL, "window", "2"}));
        if (c.status != 0) state.SkipWithError("the bare program failed");
        kb = c.maxRssKb;
    }
    report(state, double(kb), "KB");
}
BENCHMARK(RssWindow_Baseline)->Iterations(3);

void RssWindow_InPlay(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) return state.SkipWithError("no X display (bench/run starts Xvfb)");
    BenchDir dir("rss-window");
    long kb = 0;
    for (auto _ : state) {
        const Child c =
            run(inWindow({LUMETTO_PLAYER, "--package", LUMETTO_PACKAGE, "--data-dir", (dir.path / "data").string(),
                          "--window-size", "540x960", "--autoplay", "1", "--seed", "1", "--seconds", "12"}));
        if (c.status != 0) state.SkipWithError("the player failed");
        kb = c.maxRssKb;
    }
    report(state, double(kb), "KB");
}
BENCHMARK(RssWindow_InPlay)->Iterations(1);

double cpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Frames at 60 a second for `seconds`; the process's CPU seconds (all threads) per second.
template <class Frame>
double cpuPerSecond(double seconds, Frame&& frame) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = cpuSeconds();
    for (int n = 1;; ++n) {
        frame();
        const auto next = start + std::chrono::microseconds(n * 1000000 / 60);
        if (next - start > std::chrono::duration<double>(seconds)) break;
        std::this_thread::sleep_until(next);
    }
    return (cpuSeconds() - cpu0) / seconds;
}

// Points SDL at the X display for one benchmark and puts the video driver back after it, so that
// the processes other benchmarks start (which inherit the environment) stay headless, whatever
// order the runs come in.
struct UseX {
    std::string previous;
    bool had = false, ok = false;
    UseX() {
        if (!std::getenv("DISPLAY")) return;
        if (const char* d = std::getenv("SDL_VIDEODRIVER")) previous = d, had = true;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ok = true;
    }
    ~UseX() {
        if (!ok) return;
        if (had)
            setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    UseX(const UseX&) = delete;
    UseX& operator=(const UseX&) = delete;
};

// Baseline: the cheapest SDL window of the size, its surface cleared and shown every frame.
void Window_Baseline(benchmark::State& state) {
    const UseX x;
    if (!x.ok) return state.SkipWithError("no X display (bench/run starts Xvfb)");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
    SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
    if (!s) return state.SkipWithError(SDL_GetError());
    for (auto _ : state) {
        const double cpu = cpuPerSecond(2.0, [&] {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 30, 42, 90));
            SDL_UpdateWindowSurface(w);
        });
        state.SetIterationTime(cpu);
    }
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}
BENCHMARK(Window_Baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The game screen in a window, both countdowns running.
void Window_GameScene(benchmark::State& state) {
    const UseX x;
    if (!x.ok) return state.SkipWithError("no X display (bench/run starts Xvfb)");
    Logs::isDebug = false;
    BenchDir dir("window");
    engine::EngineConfig cfg;
    cfg.packagePath = LUMETTO_PACKAGE;
    cfg.display = engine::EngineConfig::Display::Window;
    cfg.width = kW, cfg.height = kH;
    auto services = std::make_unique<engine::Services>();
    services->dataPath = dir.path.string();
    cfg.services = std::move(services);
    auto eng = std::make_unique<engine::Engine>(std::move(cfg));
    SceneManagerZorvan::goToScene(7);
    eng->runFrames(30);
    for (auto _ : state) state.SetIterationTime(cpuPerSecond(2.0, [&] { eng->frame(); }));
    eng.reset();
}
BENCHMARK(Window_GameScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
