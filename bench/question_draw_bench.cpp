// A whole question draw against the bare SQLite query it is built on, both with a fresh connection
// on the same 10,000-row pack; bench/run prints Draw_Question as a ratio to Draw_Baseline.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "common/Logs.h"
#include "engine/app/Engine.h"
#include "engine/io/Zip.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"
#include "game/QuestionPack.h"
#include "game/StringUtil.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 10000;
constexpr int kMode = GamePref::TEMA_3_HISTORIA;

// One engine with a file-backed settings store and the pack installed, shared by both benchmarks.
struct Setup {
    fs::path dir;
    std::unique_ptr<engine::Engine> eng;

    Setup() {
        dir = fs::temp_directory_path() / ("lumetto-bench-draw-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::vector<QuestionPack::Question> rows;
        rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            const int mode = i % 6 + 1;
            const std::string n = std::to_string(i);
            rows.push_back({i + 1, "topic" + std::to_string(mode), DataBaseAccess::getTemaBDD(mode), i / 6 % 5 + 1,
                            "Which of these is the answer to question number " + n + "?", "Right answer " + n,
                            "Wrong answer " + n});
        }
        QuestionPack::writeArchive((dir / "EN.zip").string(), "EN.rar", rows);
        std::string error;
        std::ifstream in(dir / "EN.zip", std::ios::binary);
        std::vector<uint8_t> pack((std::istreambuf_iterator<char>(in)), {});
        engine::writeZip((dir / "app.pak").string(), {{"assets/EN.zip", pack}}, &error);

        engine::EngineConfig cfg;
        cfg.display = engine::EngineConfig::Display::None;
        cfg.packagePath = (dir / "app.pak").string();
        cfg.dataPath = (dir / "data").string();
        eng = std::make_unique<engine::Engine>(std::move(cfg));
        Logs::isDebug = false;  // a release build's draw
        GamePref::saveGameMode(kMode);
        DataBaseAccess::GetQuestion(1);  // installs the pack
    }
    ~Setup() {
        eng.reset();
        fs::remove_all(dir);
    }
    std::string dbPath() const { return (dir / "data" / "EN.rar").string(); }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Baseline: open, run the draw's SELECT, read the four columns the draw uses, close.
struct BareQuery {
    std::string path = setup().dbPath();
    std::vector<std::string> queries;
    size_t next = 0;
    BareQuery() {
        for (int level = 1; level <= 21; ++level) queries.push_back(DataBaseAccess::getQuery(level, kMode));
    }
    bool operator()() {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, queries[next++ % queries.size()].c_str(), -1, &st, nullptr);
        const bool found = sqlite3_step(st) == SQLITE_ROW;
        if (found) {
            // What the draw reads: solucio, dificultat, pregunta, resposta1.
            benchmark::DoNotOptimize(sqlite3_column_text(st, 5));
            benchmark::DoNotOptimize(sqlite3_column_int(st, 3));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 4));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 6));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return found;
    }
};

// The game's draw: connection, query, two deciphers, shuffle, two settings writes, over a game's levels.
struct Draw {
    int level = 0;
    void operator()() {
        level = level % 21 + 1;
        DataBaseAccess::GetQuestion(level);
    }
};

// Each iteration runs both and times one, so that both see the same caches, files and machine load:
// this machine is shared, and separate runs drift by more than the difference measured.
void Draw_Baseline(benchmark::State& state) {
    BareQuery bare;
    Draw draw;
    bool found = true;
    for (auto _ : state) {
        state.PauseTiming();
        draw();
        state.ResumeTiming();
        found = bare() && found;
    }
    if (!found) state.SkipWithError("the query found no row");
}
BENCHMARK(Draw_Baseline);

void Draw_Question(benchmark::State& state) {
    BareQuery bare;
    Draw draw;
    for (auto _ : state) {
        state.PauseTiming();
        bare();
        state.ResumeTiming();
        draw();
    }
    if (DataBaseAccess::getPreguntaActual().find(';') == std::string::npos) state.SkipWithError("the draw failed");
}
BENCHMARK(Draw_Question);

// The draw's own costs beside the query, each as a share of the baseline.
void Draw_PartTwoWrites(benchmark::State& state) {
    setup();
    int i = 0;
    for (auto _ : state)
        DataBaseAccess::savePreguntaActual("3;Which of these is the answer to question number 5?;Right answer 5;Wrong answer 5;" +
                                           std::to_string(++i % 2));
}
BENCHMARK(Draw_PartTwoWrites);

void Draw_PartTwoDeciphers(benchmark::State& state) {
    const std::string question = QuestionPack::encipher("Which of these is the answer to question number 5?");
    const std::string right = QuestionPack::encipher("Right answer 5");
    for (auto _ : state) {
        benchmark::DoNotOptimize(StringUtil::DecryptUsernamePassword(question));
        benchmark::DoNotOptimize(StringUtil::DecryptUsernamePassword(right));
    }
}
BENCHMARK(Draw_PartTwoDeciphers);

}  // namespace
