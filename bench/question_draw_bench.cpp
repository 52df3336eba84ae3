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
        fs::create_directories(dir / "pak");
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

// Baseline: open, run the draw's SELECT, read the four columns, close.
void Draw_Baseline(benchmark::State& state) {
    const std::string path = setup().dbPath();
    std::vector<std::string> queries;
    for (int level = 1; level <= 21; ++level) queries.push_back(DataBaseAccess::getQuery(level, kMode));
    size_t i = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, queries[i++ % queries.size()].c_str(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_int(st, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
        } else {
            state.SkipWithError("the query found no row");
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}
BENCHMARK(Draw_Baseline);

// The game's draw: connection, query, two deciphers, shuffle, two settings writes, over a game's levels.
void Draw_Question(benchmark::State& state) {
    setup();
    int level = 0;
    for (auto _ : state) {
        level = level % 21 + 1;
        DataBaseAccess::GetQuestion(level);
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
namespace {
void Draw_XWrapperQuery(benchmark::State& state) {
    const std::string path = setup().dbPath();
    std::vector<std::string> queries;
    for (int level = 1; level <= 21; ++level) queries.push_back(DataBaseAccess::getQuery(level, kMode));
    size_t i = 0;
    for (auto _ : state) {
        DataBaseAccess::Connection c(path);
        benchmark::DoNotOptimize(c.query(queries[i++ % queries.size()]));
    }
}
BENCHMARK(Draw_XWrapperQuery);
void Draw_XGetConnectionQuery(benchmark::State& state) {
    setup();
    std::vector<std::string> queries;
    for (int level = 1; level <= 21; ++level) queries.push_back(DataBaseAccess::getQuery(level, kMode));
    size_t i = 0;
    for (auto _ : state) {
        auto c = DataBaseAccess::getConnection();
        benchmark::DoNotOptimize(c->query(queries[i++ % queries.size()]));
    }
}
BENCHMARK(Draw_XGetConnectionQuery);
void Draw_XReads(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GamePref::getGameMode());
        benchmark::DoNotOptimize(DataBaseAccess::getDBInstallPath());
        benchmark::DoNotOptimize(DataBaseAccess::isDeleteBDD());
        benchmark::DoNotOptimize(DataBaseAccess::getPreguntaActual());
    }
}
BENCHMARK(Draw_XReads);
}
#include <chrono>
#include "game/preguntes.h"
namespace {
void Draw_XSteps(benchmark::State& state) {
    setup();
    double t[6] = {0};
    int level = 0;
    using C = std::chrono::steady_clock;
    long n = 0;
    for (auto _ : state) {
        level = level % 21 + 1;
        auto a = C::now();
        DataBaseAccess::clearRespostes(level);
        auto c = DataBaseAccess::getConnection();
        auto b = C::now();
        int tema = GamePref::getGameMode();
        auto q = DataBaseAccess::getQuery(level, tema);
        auto c2 = C::now();
        auto rows = c->query(q);
        auto d = C::now();
        auto& row = rows.front();
        preguntes p(std::get<int64_t>(row.at("dificultat")), std::get<std::string>(row.at("pregunta")), std::get<std::string>(row.at("solucio")), std::get<std::string>(row.at("resposta1")));
        p.shufleQuestion();
        auto e = C::now();
        if (state.range(0)) DataBaseAccess::savePreguntaActual(p.shufledQuestion());
        auto f = C::now();
        c.reset();
        auto g = C::now();
        t[0] += (b - a).count(); t[1] += (c2 - b).count(); t[2] += (d - c2).count(); t[3] += (e - d).count(); t[4] += (f - e).count(); t[5] += (g-f).count();
        ++n;
    }
    state.counters["conn"] = t[0] / n; state.counters["mode"] = t[1] / n; state.counters["query"] = t[2] / n;
    state.counters["record"] = t[3] / n; state.counters["save"] = t[4] / n; state.counters["close"] = t[5] / n;
}
BENCHMARK(Draw_XSteps)->Arg(0)->Arg(1);
}
