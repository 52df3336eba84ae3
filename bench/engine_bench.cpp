// Engine costs against their nearest baselines; bench/run prints the ratios.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>

#include "Baselines.h"
#include "engine/app/Engine.h"
#include "engine/io/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// Baseline: one bare autocommit INSERT OR REPLACE on a WAL database, prepared once.
void Settings_Baseline(benchmark::State& state) {
    BenchDir dir("settings-bare");
    std::string path = (dir.path / "prefs.db").string();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // In WAL mode with synchronous=NORMAL a commit appends to the log without syncing it, so the
    // loop times statement and log work, not a disk flush per write.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE t(k TEXT PRIMARY KEY, v)", 0, 0,
                 0);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES('coins', ?)", -1, &st, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, ++i);
        sqlite3_step(st);
        // A stepped statement refuses new bindings until it is reset, so without this the next
        // bind would fail.
        sqlite3_reset(st);
    }
    // sqlite3_close refuses to close while a prepared statement is left, so the statement goes
    // first.
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(Settings_Baseline);

// Writes one key with rising values 1, 2, 3, so no write repeats the value before it. The store is
// declared after the folder and so is destroyed before the folder is removed.
void Settings_Write(benchmark::State& state) {
    BenchDir dir("settings-write");
    auto opened = engine::SettingsStore::openFile((dir.path / "prefs.db").string());
    if (!opened) {
        state.SkipWithError(opened.error().c_str());
        return;
    }
    auto& store = *opened;
    int i = 0;
    for (auto _ : state) store->setInt("coins", ++i);
}
BENCHMARK(Settings_Write);

void Settings_Read(benchmark::State& state) {
    BenchDir dir("settings-read");
    auto opened = engine::SettingsStore::openFile((dir.path / "prefs.db").string());
    if (!opened) {
        state.SkipWithError(opened.error().c_str());
        // Leaves before the dereference below, which needs a successful open.
        return;
    }
    auto& store = *opened;
    // Set once, untimed, so that the reads ask for a stored key and not the fallback 0.
    store->setInt("coins", 250);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("coins", 0));
}
BENCHMARK(Settings_Read);

constexpr int kW = 1080, kH = 1920;

// Baseline: a bare SDL software frame that clears and presents the same size.
void Frame_Baseline(benchmark::State& state) { bareSdlFrame(state, kW, kH); }
BENCHMARK(Frame_Baseline);

// Engine construction, scene opening and ten frames stay outside the loop, so only later frames
// are timed.
void Frame_MainScene(benchmark::State& state) {
    engine::EngineConfig cfg;
    cfg.packagePath = LUMETTO_PACKAGE;
    cfg.width = kW;
    cfg.height = kH;
    engine::Engine eng(std::move(cfg));
    eng.openScene("MainScene");
    eng.runFrames(10);  // caches warm
    for (auto _ : state) eng.frame();
}
BENCHMARK(Frame_MainScene);

}  // namespace
