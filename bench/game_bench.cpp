// A frame of the game screen in play against a bare SDL frame of the same size, every frame of a
// whole seeded game drawn, and the wall time of a whole 200-second game on the manual clock;
// bench/run prints the ratios.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "Autoplay.h"
#include "Baselines.h"
#include "common/Logs.h"
#include "engine/app/Engine.h"
#include "engine/core/Random.h"
#include "game/CanvasGame.h"
#include "shell/SceneManagerZorvan.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 1080, kH = 1920;

void Frame_Baseline(benchmark::State& state) { bareSdlFrame(state, kW, kH); }
BENCHMARK(Frame_Baseline);

std::unique_ptr<engine::Engine> gameEngine(engine::EngineConfig::Display display, const fs::path& data) {
    engine::EngineConfig cfg;
    cfg.packagePath = LUMETTO_PACKAGE;
    cfg.display = display;
    cfg.width = kW;
    cfg.height = kH;
    auto services = std::make_unique<engine::Services>();
    services->dataPath = data.string();
    cfg.services = std::move(services);
    auto eng = std::make_unique<engine::Engine>(std::move(cfg));
    SceneManagerZorvan::goToScene(7);
    eng->frame();
    return eng;
}

void Frame_GameScene(benchmark::State& state) {
    Logs::isDebug = false;
    fs::path data = fs::temp_directory_path() / ("lumetto-bench-game-" + std::to_string(getpid()));
    auto eng = gameEngine(engine::EngineConfig::Display::Offscreen, data);
    eng->runFrames(30);  // in play: both countdowns running, caches warm
    int frames = 0;
    for (auto _ : state) {
        // The question's countdown runs out after 5 s of play: start the screen again before it
        // does, so that every frame timed is one where only the clocks move.
        if (++frames % 240 == 0) {
            state.PauseTiming();
            SceneManagerZorvan::goToScene(7);
            eng->runFrames(30);
            state.ResumeTiming();
        }
        eng->frame();  // update and draw
    }
    eng.reset();
    fs::remove_all(data);
}
BENCHMARK(Frame_GameScene);

// A game left to run out: 200 s of game time at 60 frames a second, nothing drawn.
void Game_Headless200s(benchmark::State& state) {
    Logs::isDebug = false;
    fs::path data = fs::temp_directory_path() / ("lumetto-bench-run-" + std::to_string(getpid()));
    for (auto _ : state) {
        auto eng = gameEngine(engine::EngineConfig::Display::None, data);
        eng->runSeconds(205);
        benchmark::DoNotOptimize(eng->sceneName());
    }
    fs::remove_all(data);
}
BENCHMARK(Game_Headless200s)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every frame of one seeded game drawn headless as a window draws it: the start screen, 200 s of
// play (question changes, the last seconds' blinking background) and the results screen with its
// celebration. Reported: the median, 99th percentile and worst frame, in ns, each against
// Frame_Baseline (a bare full clear-and-present of the same size).
void Frame_WholeGameDrawn(benchmark::State& state) {
    Logs::isDebug = false;
    std::vector<double> ns;
    for (auto _ : state) {
        state.PauseTiming();
        BenchDir dir("frames");
        engine::random::setSeed(1);
        engine::EngineConfig cfg;
        cfg.packagePath = LUMETTO_PACKAGE;
        cfg.width = kW, cfg.height = kH;
        cfg.drawEveryFrame = true;
        auto services = std::make_unique<engine::Services>();
        services->dataPath = dir.path.string();
        cfg.services = std::move(services);
        auto eng = std::make_unique<engine::Engine>(std::move(cfg));
        Autoplay autoplay(*eng, 1, 7, 0.8);
        eng->openScene("MainScene");
        ns.clear();
        while (!eng->quitRequested() && ns.size() < 60 * 400) {
            const auto t0 = std::chrono::steady_clock::now();
            eng->frame();
            ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
        }
        if (autoplay.gamesPlayed() != 1) state.SkipWithError("the game did not reach its results");
        eng.reset();
        state.ResumeTiming();
    }
    std::sort(ns.begin(), ns.end());
    if (ns.empty()) return state.SkipWithError("no frame drawn");
    state.counters["median"] = ns[ns.size() / 2];
    state.counters["p99"] = ns[std::min(ns.size() - 1, ns.size() * 99 / 100)];
    state.counters["worst"] = ns.back();
    state.counters["frames"] = double(ns.size());
}
BENCHMARK(Frame_WholeGameDrawn)->Iterations(1)->Repetitions(3);

}  // namespace
