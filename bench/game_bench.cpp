// A frame of the game screen in play against a bare SDL frame of the same size, and the wall time of
// a whole 200-second game on the manual clock; bench/run prints the ratios.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "Baselines.h"
#include "common/Logs.h"
#include "engine/app/Engine.h"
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

}  // namespace
