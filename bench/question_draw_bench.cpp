// A whole question draw against a bare SQLite read of one such row (by rowid, on an open connection),
// on packs of 600, 10,000 and 100,000 rows; bench/run prints DrawN_Question as a ratio to
// DrawN_Baseline of the same pack.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "common/Logs.h"
#include "common/Prefs.h"
#include "engine/app/Engine.h"
#include "engine/core/Utf8.h"
#include "engine/io/Zip.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"
#include "game/QuestionPack.h"
#include "game/StringUtil.h"
#include "i18n/Idioma.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMode = GamePref::TEMA_3_HISTORIA;

// The packs measured, each under a language of its own so that one engine holds them all.
struct PackSize {
    int rows;
    const char* language;
};
constexpr PackSize kPacks[] = {{600, "en"}, {10000, "de"}, {100000, "fr"}};

std::vector<QuestionPack::Question> packOf(int rows) {
    std::vector<QuestionPack::Question> pack;
    pack.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const int mode = i % 6 + 1;
        const std::string n = std::to_string(i);
        pack.push_back({i + 1, "topic" + std::to_string(mode), DataBaseAccess::getTemaBDD(mode), i / 6 % 5 + 1,
                        "Which of these is the answer to question number " + n + "?", "Right answer " + n,
                        "Wrong answer " + n});
    }
    return pack;
}

// One engine with a file-backed settings store and a package holding every pack; its folder goes
// when the program ends.
struct Setup {
    fs::path dir;
    std::unique_ptr<engine::Engine> eng;

    Setup() {
        dir = fs::temp_directory_path() / ("lumetto-bench-draw-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
        for (const PackSize& p : kPacks) {
            const std::string name = engine::utf8::toUpper(p.language);
            QuestionPack::writeArchive((dir / (name + ".zip")).string(), name + ".rar", packOf(p.rows));
            std::ifstream in(dir / (name + ".zip"), std::ios::binary);
            entries.push_back(
                {"assets/" + name + ".zip", std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {})});
        }
        if (auto written = engine::writeZip((dir / "app.pak").string(), entries); !written)
            throw std::runtime_error(written.error());

        engine::EngineConfig cfg;
        cfg.display = engine::EngineConfig::Display::None;
        cfg.packagePath = (dir / "app.pak").string();
        cfg.dataPath = (dir / "data").string();
        eng = std::make_unique<engine::Engine>(std::move(cfg));
        Logs::isDebug = false;  // a release build's draw
        GamePref::saveGameMode(kMode);
    }
    ~Setup() {
        eng.reset();
        fs::remove_all(dir);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Makes the pack of `rows` rows the one drawn from, installed and with every level's rows known,
// so that what is timed is a draw as a game makes it, not the first one after a switch.
std::string use(int rows) {
    setup();
    for (const PackSize& p : kPacks) {
        if (p.rows != rows) continue;
        if (Prefs::getString(Idioma::IDIOMA, "") != p.language) {
            Prefs::setString(Idioma::IDIOMA, p.language);
            for (int level = 1; level <= 21; ++level) DataBaseAccess::GetQuestion(level);
        }
        return (setup().dir / "data" / (engine::utf8::toUpper(p.language) + ".rar")).string();
    }
    throw std::logic_error("no pack of " + std::to_string(rows) + " rows");
}

// Baseline: on a connection kept open, as the game keeps its pack's, a prepared read of one row by
// its rowid (drawn from those the level's query matches) and the four columns the draw uses.
struct BareQuery {
    sqlite3* db = nullptr;
    sqlite3_stmt* byId = nullptr;
    std::vector<int64_t> ids;
    size_t next = 0;
    explicit BareQuery(int rows) {
        sqlite3_open_v2(use(rows).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        for (int level = 1; level <= 21; ++level) {
            const std::string q = DataBaseAccess::getQuery(level, kMode);
            const std::string where = q.substr(q.find(" from "), q.find(" ORDER BY") - q.find(" from "));
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, ("select rowid" + where + " limit 1").c_str(), -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
        }
        const std::string table = DataBaseAccess::TAULA;
        sqlite3_prepare_v2(
            db, ("select solucio, dificultat, pregunta, resposta1 from " + table + " where rowid = ?1").c_str(), -1,
            &byId, nullptr);
    }
    ~BareQuery() {
        sqlite3_finalize(byId);
        sqlite3_close(db);
    }
    BareQuery(const BareQuery&) = delete;
    BareQuery& operator=(const BareQuery&) = delete;
    bool operator()() {
        if (ids.empty()) return false;
        sqlite3_bind_int64(byId, 1, ids[next++ % ids.size()]);
        const bool found = sqlite3_step(byId) == SQLITE_ROW;
        if (found) {
            benchmark::DoNotOptimize(sqlite3_column_text(byId, 0));
            benchmark::DoNotOptimize(sqlite3_column_int(byId, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(byId, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(byId, 3));
        }
        sqlite3_reset(byId);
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

// Each runs on its own, warm: bench/run repeats both in shuffled order, so that they see the same
// spells of machine load, and compares the medians. (Running the bare query between draws would
// leave each draw with caches that a 100,000-row scan has just emptied.)
void baseline(benchmark::State& state, int rows) {
    BareQuery bare(rows);
    bool found = true;
    for (auto _ : state) found = bare() && found;
    if (!found) state.SkipWithError("the query found no row");
}

void question(benchmark::State& state, int rows) {
    use(rows);
    Draw draw;
    for (auto _ : state) draw();
    if (DataBaseAccess::getPreguntaActual().find(';') == std::string::npos) state.SkipWithError("the draw failed");
}

const bool registered = [] {
    for (auto [name, rows] : {std::pair{"Draw600", 600}, {"Draw10k", 10000}, {"Draw100k", 100000}}) {
        benchmark::RegisterBenchmark((std::string(name) + "_Baseline").c_str(), baseline, rows);
        benchmark::RegisterBenchmark((std::string(name) + "_Question").c_str(), question, rows);
    }
    return true;
}();

// The draw's own costs beside the query, each as a share of the baseline.
void Draw10k_PartTwoWrites(benchmark::State& state) {
    use(10000);  // any pack: only the settings store is used
    int i = 0;
    for (auto _ : state)
        DataBaseAccess::savePreguntaActual(
            "3;Which of these is the answer to question number 5?;Right answer 5;Wrong answer 5;" +
            std::to_string(++i % 2));
}
BENCHMARK(Draw10k_PartTwoWrites);

void Draw10k_PartTwoDeciphers(benchmark::State& state) {
    const std::string question = QuestionPack::encipher("Which of these is the answer to question number 5?");
    const std::string right = QuestionPack::encipher("Right answer 5");
    for (auto _ : state) {
        benchmark::DoNotOptimize(StringUtil::DecryptUsernamePassword(question));
        benchmark::DoNotOptimize(StringUtil::DecryptUsernamePassword(right));
    }
}
BENCHMARK(Draw10k_PartTwoDeciphers);

}  // namespace
