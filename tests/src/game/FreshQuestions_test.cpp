// Fresh questions: the draw prefers what this installation has not been asked, band by band.
#include "game/FreshQuestions.h"

#include <sqlite3.h>

#include <map>
#include <set>

#include "Autoplay.h"
#include "QuestionDrawFixture.h"
#include "common/Prefs.h"
#include "engine/core/Random.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"

namespace {

class FreshQuestionsTest : public QuestionDrawFixture {
protected:
    // Rows 1..n of science at difficulty 1, each with its own right answer.
    std::vector<Question> band(int from, int n) {
        std::vector<Question> rows;
        for (int i = from; i < from + n; ++i) rows.push_back(q(i, 1, 1));
        return rows;
    }
    int64_t draw() {
        DataBaseAccess::GetQuestion(1);  // level 1: a new game each time, so no within-game repeat rule
        return DataBaseAccess::lastRowId;
    }
    // The rows asked, and how often.
    FreshQuestions::Record record(const std::string& pack = "EN") {
        return FreshQuestions::decode(prefs().getString("fresh_asked_" + pack, ""));
    }
    static FreshQuestions::Record once(const std::set<int64_t>& ids, uint32_t times = 1) {
        FreshQuestions::Record r;
        for (int64_t id : ids) r[id] = times;
        return r;
    }
};

TEST_F(FreshQuestionsTest, EveryQuestionOfABandComesOnceBeforeTheBandStartsOver) {
    writePackage(band(1, 8));
    GamePref::saveGameMode(1);
    std::set<int64_t> seen;
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(seen.insert(draw()).second) << "draw " << i;
    EXPECT_EQ(record(), once(seen));
    // All asked: the band starts over.
    const int64_t again = draw();
    EXPECT_TRUE(seen.count(again));
    EXPECT_EQ(record()[again], 2u);
    std::set<int64_t> second{again};
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(second.insert(draw()).second) << "second round, draw " << i;
    EXPECT_EQ(record(), once(seen, 2));
    // Switched off, the draw is the plain one and the record is left as it is.
    prefs().setInt("fresh_questions", 0);
    std::map<int64_t, int> counts;
    for (int i = 0; i < 80; ++i) ++counts[draw()];
    EXPECT_EQ(record(), once(seen, 2));
    EXPECT_EQ(counts.size(), 8u);
    EXPECT_TRUE(std::any_of(counts.begin(), counts.end(), [](auto& c) { return c.second > 1; }));
}

// The draw keeps the record it last read or wrote in memory; whatever changes the stored text behind
// it (a restore, another store) is what the next draw goes by and builds on, row ids far beyond the
// pack's included.
TEST_F(FreshQuestionsTest, TheDrawGoesByTheStoredRecordWhateverChangedIt) {
    writePackage(band(1, 8));
    GamePref::saveGameMode(1);
    draw();
    draw();
    FreshQuestions::Record stored = once({1, 2, 3, 4, 6, 7, 8});
    stored[int64_t(1) << 40] = 3;
    prefs().setString("fresh_asked_EN", FreshQuestions::encode(stored));
    EXPECT_EQ(draw(), 5) << "the only row not asked in the stored record";
    stored[5] = 1;
    EXPECT_EQ(record(), stored);
    const int64_t next = draw();
    ++stored[next];
    EXPECT_EQ(record(), stored);
    prefs().setString("fresh_asked_EN", "");
    const int64_t first = draw();
    EXPECT_EQ(record(), once({first})) << "cleared behind the draw: every row fresh again";
}

TEST_F(FreshQuestionsTest, TheRecordOutlivesARestartAndALanguageSwitchAndGoesWithANewQuestionSet) {
    writePackage({{"EN.zip", packBytes(band(1, 6), "EN")}, {"FR.zip", packBytes(band(1, 6), "FR")}});
    GamePref::saveGameMode(1);
    std::set<int64_t> seen;
    for (int i = 0; i < 3; ++i) seen.insert(draw());
    DataBaseAccess::reset();  // as a new start of the program
    prefs().setString("IDIOMA", "fr");
    draw();
    EXPECT_EQ(record("FR").size(), 1u);
    prefs().setString("IDIOMA", "en");
    EXPECT_EQ(record(), once(seen));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(seen.insert(draw()).second);
    EXPECT_EQ(seen.size(), 6u);
    // A new pack with other questions: the old record says nothing about it.
    DataBaseAccess::reset();
    writePackage({{"EN.zip", packBytes(band(20, 4), "EN")}});
    std::filesystem::remove(eng->services().dataPath + "/EN.rar");  // installed afresh from the package
    const int64_t first = draw();
    EXPECT_GE(first, 20);
    EXPECT_EQ(record(), once({first}));
}

TEST(FreshQuestionsRecord, ReadsBackWhatItWroteAndADamagedOneStartsAfresh) {
    using R = FreshQuestions::Record;
    for (const R& r : std::vector<R>{{},
                                     {{1, 1}},
                                     {{1, 1}, {2, 3}, {3, 1}, {4, 200}},
                                     {{127, 1}, {128, 2}, {129, 1}},
                                     {{5, 1}, {1000000, 7}, {4000000000LL, 1}},
                                     {{0, 1}, {16383, 4000000000u}, {16384, 1}}})
        EXPECT_EQ(FreshQuestions::decode(FreshQuestions::encode(r)), r);
    R twelve;
    for (int i = 1; i <= 12; ++i) twelve[i] = 1;
    EXPECT_LE(FreshQuestions::encode(twelve).size(), 32u) << "two bytes a question";
    EXPECT_TRUE(FreshQuestions::decode("not base64 at all!").empty());
    EXPECT_TRUE(FreshQuestions::decode("//////////////////8=").empty()) << "a delta longer than 64 bits";
    EXPECT_TRUE(FreshQuestions::decode(FreshQuestions::encode({{1, 1}}).substr(0, 2) + "==").empty())
        << "an id without its count";
}

// Fifty games played through the screens in one topic: within each band no question comes back
// before every question of that band (in that topic) has been asked.
class FreshQuestionsPlay : public EngineFixture {};

TEST_F(FreshQuestionsPlay, FiftyGamesAskNoQuestionTwiceUntilItsBandIsUsedUp) {
    Logs::isDebug = false;
    // Seeded: near the end of a band its last fresh question may share its answer with one shown in
    // the same game, and then an asked one is taken on purpose, which this check would count.
    engine::random::setSeed(1);
    DataBaseAccess::reset();
    prefs().setString("IDIOMA", "en");
    prefs().setString("dailyCoins", "1");
    eng->openScene("MainScene");
    std::vector<std::pair<int64_t, int>> drawn;  // row id, level
    uint64_t seenDraws = 0;
    auto hook = eng->addFrameHook([&] {
        if (DataBaseAccess::acceptedDraws() == seenDraws) return;
        seenDraws = DataBaseAccess::acceptedDraws();
        drawn.push_back({DataBaseAccess::lastRowId, GamePref::getNivell()});
    });
    Autoplay play(*eng, 50, 1, 0.9);
    for (int i = 0; i < 50 * 260 * 60 && play.gamesPlayed() < 50; ++i) frames(1);
    ASSERT_EQ(play.gamesPlayed(), 50);
    ASSERT_GT(drawn.size(), 50u);

    // Each band's rows in science, read from the installed pack.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((eng->services().dataPath + "/EN.rar").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    std::map<std::string, std::set<int64_t>> bands;
    auto bandOf = [&](int level) -> const std::set<int64_t>& {
        const std::string where = DataBaseAccess::getDificultatWhere(level);
        auto [it, added] = bands.try_emplace(where);
        if (added) {
            const std::string sql =
                "select rowid from preguntes where " + where +
                " AND tema != '' AND tematrivial = " + std::to_string(DataBaseAccess::getTemaBDD(1));
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) it->second.insert(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
        }
        return it->second;
    };
    std::set<int64_t> asked;
    int repeats = 0;
    for (auto [id, level] : drawn) {
        const auto& rows = bandOf(level);
        EXPECT_TRUE(rows.count(id)) << "row " << id << " is not of level " << level << "'s band";
        if (!asked.insert(id).second) {
            ++repeats;
            for (int64_t r : rows) EXPECT_TRUE(asked.count(r)) << "row " << id << " came back before row " << r;
        }
    }
    sqlite3_close(db);
    engine::random::setSeed(std::nullopt);
    EXPECT_GT(repeats, 0) << "fifty level-1 draws use up the 44 or so questions of the first band";
}

}  // namespace
