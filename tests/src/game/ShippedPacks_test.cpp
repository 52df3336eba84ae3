// The question packs shipped in lumetto.pak, one per language, against their source files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/Logs.h"
#include "engine/core/Utf8.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"
#include "support/EngineFixture.h"

namespace {

// One code serves as the stored language, the name of the source file and the suffix of the test
// name.
const char* kCodes[] = {"en", "fr", "es", "de", "ca", "it", "pt", "nl", "hu", "ru", "ro", "pl", "th", "no"};

struct SourceRow {
    std::string question, right, wrong;
};

// id -> texts, read straight from content/questions/<code>.tsv.
std::map<std::string, SourceRow> readSource(const std::string& code) {
    // A file that cannot be opened gives an empty map, which the minimum of 600 rows in the test
    // then catches.
    std::ifstream in(std::string(LUMETTO_SOURCE_DIR) + "/content/questions/" + code + ".tsv");
    std::map<std::string, SourceRow> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, '\t')) f.push_back(cell);
        // A line needs exactly six cells to count. getline yields no cell after a final tab, so a
        // line with an empty last text has five and is left out. A repeated id keeps its last
        // line.
        if (f.size() == 6) rows[f[0]] = {engine::utf8::trim(f[3]), engine::utf8::trim(f[4]), engine::utf8::trim(f[5])};
    }
    return rows;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, ';')) out.push_back(f);
    return out;
}

class ShippedPacks : public EngineFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Logs::isDebug = false;
        // DataBaseAccess keeps static state that outlives the fixture, so it is reset on both
        // sides of a test and one language cannot run on the pack of the one before.
        DataBaseAccess::reset();
    }
    void TearDown() override {
        DataBaseAccess::reset();
        Logs::isDebug = true;
        EngineFixture::TearDown();
    }
};

TEST_P(ShippedPacks, ADrawDeciphersToTheSourceTextAndThePackHoldsTheWholePool) {
    const std::string code = GetParam();
    // Stored before the first draw, so that the draws and the installed database belong to this
    // language.
    prefs().setString("IDIOMA", code);
    const auto source = readSource(code);
    ASSERT_GE(source.size(), 600u) << code;
    // question -> its right answers: a few questions stand in two topics with their own wording of the answer
    std::map<std::string, std::set<std::string>> rightsOf;
    for (auto& [id, r] : source) rightsOf[r.question].insert(r.right);

    for (int mode = 1; mode <= 6; ++mode) {
        GamePref::saveGameMode(mode);
        DataBaseAccess::GetQuestion(1);
        auto f = fields(DataBaseAccess::getPreguntaActual());
        ASSERT_EQ(f.size(), 5u) << code << ": " << DataBaseAccess::getPreguntaActual();
        // Asked with count, and fatal, because the [] below would add an empty set for an unknown
        // question.
        ASSERT_TRUE(rightsOf.count(f[1])) << code << ": not a question of the source: " << f[1];
        // The last field says which answer is right: in "3;Q;Rome;Paris;0" it is f[2], Rome, and
        // with a final 1 it would be f[3].
        const std::string right = f[4] == "0" ? f[2] : f[3];
        EXPECT_TRUE(rightsOf[f[1]].count(right)) << code << ": " << f[1] << " -> " << right;
    }

    // The installed database: every row of the source, at least 20 in every topic and difficulty.
    sqlite3* db = nullptr;
    std::string path = DataBaseAccess::getDBInstallPath();
    // Without the create flag a missing file is an error here and not a new, empty database.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT tematrivial, dificultat, COUNT(*) FROM preguntes GROUP BY 1, 2", -1, &st, nullptr);
    int bands = 0, total = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++bands;
        EXPECT_GE(sqlite3_column_int(st, 2), 20)
            << code << " topic " << sqlite3_column_int(st, 0) << " difficulty " << sqlite3_column_int(st, 1);
        total += sqlite3_column_int(st, 2);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // A topic and difficulty without questions gives no row at all, so the minimum of 20 above
    // cannot notice it; this count does. Six topics at five difficulties make 30.
    EXPECT_EQ(bands, 30) << code;
    // The source map has one entry per id, so a lost row or one stored twice makes the sums
    // differ.
    EXPECT_EQ(size_t(total), source.size()) << code;
}

// Naming the instances by code shows the failing language in the test name.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedPacks, ::testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
