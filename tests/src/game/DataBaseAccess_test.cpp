/*
 * Checks how a question is drawn for a level: the query that picks the row, the install of the
 * language's database from the app package, and what stays put when either fails. A typical test
 * builds a package from a few rows, calls GetQuestion, then reads back the stored line, the asked
 * list, the log and the files in the data folder. That state is static or kept in prefs, so it
 * carries over from one draw to the next, and cases that loop reset it by hand. Level 1 empties
 * the asked list, so tests that watch the list draw at a higher level.
 */
#include "game/DataBaseAccess.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <regex>
#include <set>

#include "QuestionDrawFixture.h"
#include "common/Prefs.h"
#include "engine/core/Log.h"
#include "engine/io/Zip.h"
#include "game/GamePref.h"
#include "game/QuestionPack.h"
#include "game/StringUtil.h"

namespace fs = std::filesystem;

namespace {

// Splits a stored line at its semicolons; a complete line gives five fields, with the question at
// 1, the two answers at 2 and 3 and the index of the right one at 4.
std::vector<std::string> fields(const std::string& line) { return StringUtil::split(line, ';'); }

// The right answer of a five-field line.
std::string rightOf(const std::string& line) {
    // The last field is 0 or 1 and counts from field 2: "1;Shown before?;A;B;0" gives "A". A line
    // without five fields gives an empty string, so a comparison fails instead of reading past the
    // end.
    auto f = fields(line);
    return f.size() == 5 ? f[2 + std::stoi(f[4])] : "";
}

// A raw SQLite file, for databases the pack writer would never make.
std::vector<uint8_t> sqliteFile(const fs::path& path, const std::string& sql) {
    // The path is used again by tests that loop over cases, and CREATE TABLE would fail on a file
    // that still holds the table.
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* msg = nullptr;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // has to return bytes.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    // Closed before the file is read back, so that the bytes are those of a finished database.
    sqlite3_close(db);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

// --- the query ---

struct QueryCase {
    // The two arguments of getQuery; where is the part of the expected SQL between the fixed start
    // and the ORDER BY.
    int nivell, tema;
    std::string where;
};

// The level sets the difficulty band and the mode sets the topic, each apart from the other. From
// level 11 on the band stays at 1 to 5, however high the level.
TEST(DataBaseAccessQuery, BandAndTopicForEachLevelAndMode) {
    // The mode goes through the topic mapping before it reaches the SQL: {3, 4} is level 3, so
    // band 1 to 2, and mode 4, which becomes tematrivial = 3.
    const std::vector<QueryCase> cases = {
        {4, 3, "dificultat BETWEEN 2 AND 2 AND tema != '' AND tematrivial = 4"},
        {1, 1, "dificultat BETWEEN 1 AND 1 AND tema != '' AND tematrivial = 1"},
        {2, 2, "dificultat BETWEEN 1 AND 2 AND tema != '' AND tematrivial = 2"},
        {3, 4, "dificultat BETWEEN 1 AND 2 AND tema != '' AND tematrivial = 3"},
        {5, 5, "dificultat BETWEEN 2 AND 3 AND tema != '' AND tematrivial = 6"},
        {6, 6, "dificultat BETWEEN 2 AND 3 AND tema != '' AND tematrivial = 5"},
        {7, 1, "dificultat BETWEEN 3 AND 3 AND tema != '' AND tematrivial = 1"},
        {8, 1, "dificultat BETWEEN 3 AND 4 AND tema != '' AND tematrivial = 1"},
        {9, 1, "dificultat BETWEEN 3 AND 4 AND tema != '' AND tematrivial = 1"},
        {10, 1, "dificultat BETWEEN 3 AND 5 AND tema != '' AND tematrivial = 1"},
        {11, 1, "dificultat BETWEEN 1 AND 5 AND tema != '' AND tematrivial = 1"},
        {12, 1, "dificultat BETWEEN 1 AND 5 AND tema != '' AND tematrivial = 1"},
        {21, 6, "dificultat BETWEEN 1 AND 5 AND tema != '' AND tematrivial = 5"},
        // No game started yet, and values outside the topics: no topic condition.
        {1, 0, "dificultat BETWEEN 1 AND 1 AND tema != ''"},
        {1, -2, "dificultat BETWEEN 1 AND 1 AND tema != ''"},
        {1, 11, "dificultat BETWEEN 1 AND 1 AND tema != ''"},
        // Up to 10 passes unmapped.
        {1, 10, "dificultat BETWEEN 1 AND 1 AND tema != '' AND tematrivial = 10"},
        {1, 8, "dificultat BETWEEN 1 AND 1 AND tema != '' AND tematrivial = 8"},
    };
    // The whole string is compared, so a change in spacing or in the order of the conditions fails
    // here too.
    for (const auto& c : cases)
        EXPECT_EQ(DataBaseAccess::getQuery(c.nivell, c.tema),
                  "select * from preguntes where " + c.where + " ORDER BY RANDOM() LIMIT 1;")
            << "level " << c.nivell << ", mode " << c.tema;
}

// The mapping is its own inverse: 3 gives 4 and 4 gives 3, and 5 and 6 swap in the same way.
TEST(DataBaseAccessQuery, TopicMappingSwapsHistoryWithEntertainmentAndGeographyWithSports) {
    const std::vector<std::pair<int, int>> cases = {{1, 1}, {2, 2}, {3, 4}, {4, 3},   {5, 6},
                                                    {6, 5}, {7, 7}, {0, 0}, {-4, -4}, {11, 11}};
    // 0, -4 and 11 come back unchanged: leaving out the topic condition for such values is up to
    // the query, not to this mapping.
    for (auto [mode, tematrivial] : cases) EXPECT_EQ(DataBaseAccess::getTemaBDD(mode), tematrivial) << mode;
}

// --- drawing ---

class DataBaseAccessTest : public QuestionDrawFixture {
protected:
    // Progress a broken pack must not touch.
    void storeProgress() {
        // The values are far from those of a new game, so that a reset to defaults would show in
        // expectProgressUntouched.
        GamePref::saveGameMode(3);
        GamePref::savePoints(4321);
        GamePref::saveNivell(9);
        GamePref::saveNivellMaxArribat(9);
        GamePref::saveBestLevel(12);
        GamePref::saveBestScore(9000);
    }
    // Compares with the numbers written by storeProgress, so the two must be changed together.
    void expectProgressUntouched() {
        EXPECT_EQ(GamePref::getGameMode(), 3);
        EXPECT_EQ(GamePref::getPoints(), 4321);
        EXPECT_EQ(GamePref::getNivell(), 9);
        EXPECT_EQ(GamePref::getNivellMaxArribat(), 9);
        EXPECT_EQ(GamePref::getBestLevel(), 12);
        EXPECT_EQ(GamePref::getBestScore(), 9000);
    }
    // The installed English database. Despite the .rar ending it is a plain SQLite file, which
    // some tests write or open directly.
    std::string dbPath() const { return eng->services().dataPath + "/EN.rar"; }
};

// Only a fault of the file itself sets it aside for a new install: an error of the moment (the disk,
// memory, a lock) would otherwise cost a pack that may not install again until there is room.
TEST(DataBaseAccessQuery, OnlyTheFilesOwnFaultsSetItAside) {
    // Extended codes have to be told apart from their primary code: SQLITE_IOERR_SHORT_READ shares
    // its low byte with SQLITE_IOERR, yet a short read means a cut file and the plain code does
    // not. SQLITE_ERROR counts as a fault because it is what a missing table or column gives.
    const std::vector<std::pair<int, bool>> cases = {
        {SQLITE_CORRUPT, true},      {SQLITE_NOTADB, true},      {SQLITE_IOERR_SHORT_READ, true},
        {SQLITE_ERROR, true},        {SQLITE_IOERR, false},      {SQLITE_IOERR_READ, false},
        {SQLITE_IOERR_NOMEM, false}, {SQLITE_IOERR_LOCK, false}, {SQLITE_NOMEM, false},
        {SQLITE_BUSY, false},        {SQLITE_FULL, false},       {SQLITE_CANTOPEN, false},
    };
    for (const auto& [code, fault] : cases) EXPECT_EQ(DataBaseAccess::Connection::fileAtFault(code), fault) << code;
}

TEST_F(DataBaseAccessTest, FirstDrawInstallsFromThePackageAndGivesAFiveFieldLine) {
    writePackage({Question{1, "geography", 6, 1, "Capital of Italy?", "Rome", "Paris"}});
    GamePref::saveGameMode(GamePref::TEMA_5_GEOGRAFIA);
    DataBaseAccess::GetQuestion(1);

    const auto f = fields(DataBaseAccess::getPreguntaActual());
    ASSERT_EQ(f.size(), 5u) << DataBaseAccess::getPreguntaActual();
    EXPECT_EQ(f[0], "1");
    EXPECT_EQ(f[1], "Capital of Italy?");
    // The two answers may come in either order, so they are compared as a set; the next check
    // follows the index to the right one.
    EXPECT_EQ(std::set<std::string>({f[2], f[3]}), std::set<std::string>({"Rome", "Paris"}));
    EXPECT_EQ(f[2 + std::stoi(f[4])], "Rome");

    EXPECT_TRUE(fs::exists(dbPath()));
    EXPECT_FALSE(fs::exists(eng->services().dataPath + "/EN.zip")) << "the copied archive is removed";
    EXPECT_TRUE(logged("Database not in Persistent path"));
    EXPECT_TRUE(logged("Database written"));
    // The asked list holds right answers in their enciphered form, not as shown on screen, so
    // expected lists have to be enciphered too.
    EXPECT_EQ(DataBaseAccess::respostes, std::vector<std::string>{QuestionPack::encipher("Rome")});
    // The first draw also settles the one-time discard of an older database and stores 1 for it,
    // even when there was nothing to discard.
    EXPECT_EQ(prefs().getInt("DELETE_DBB_33", -1), 1);
}

TEST_F(DataBaseAccessTest, InstalledDatabaseIsReusedWithoutAnotherPackageRead) {
    writePackage({q(1, 1, 1)});
    DataBaseAccess::GetQuestion(1);
    log.clear();
    // With the package gone, the second draw can only succeed from the installed file. It is level
    // 1 again, which empties the asked list, so the single row may come up a second time.
    fs::remove(eng->services().packagePath);
    DataBaseAccess::GetQuestion(1);
    EXPECT_FALSE(logged("Database not in Persistent path"));
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Right 1");
}

TEST_F(DataBaseAccessTest, EachLanguageHasItsOwnDatabase) {
    writePackage(
        {{"EN.zip", packBytes({q(1, 1, 1, "Oxygen")}, "EN")}, {"ES.zip", packBytes({q(1, 1, 1, "Oxígeno")}, "ES")}});
    prefs().setString("IDIOMA", "es");
    EXPECT_EQ(DataBaseAccess::getName(), "ES");
    EXPECT_EQ(DataBaseAccess::getDBInstallPath(), eng->services().dataPath + "/ES.rar");
    EXPECT_EQ(DataBaseAccess::getDBInstallPathZip(), eng->services().dataPath + "/ES.zip");
    DataBaseAccess::GetQuestion(1);
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Oxígeno");
    // dbPath is the English file: a draw in Spanish must not install it as a side effect.
    EXPECT_FALSE(fs::exists(dbPath()));

    prefs().setString("IDIOMA", "en");
    // Drawing after the switch has to leave the Spanish database that is still open and install
    // the English one from the same package.
    DataBaseAccess::GetQuestion(1);
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Oxygen");
}

TEST_F(DataBaseAccessTest, ModeAllDrawsEveryTopicAndEachQueryMatchesItsRow) {
    std::vector<Question> rows;
    // One row per topic, with its id equal to its topic, so the answer "Right 4" proves that the
    // row came from topic 4.
    for (int t = 1; t <= 6; ++t) rows.push_back(q(t, t, 1));
    writePackage(rows);
    GamePref::saveGameMode(GamePref::TEMA_ALL);

    std::set<int> topics;
    const std::regex topic("tematrivial = (\\d+) ORDER");
    // If topics are picked evenly, the chance that one of the six is missing after 200 draws is
    // about 6 * (5/6)^200, far below one in a billion.
    for (int i = 0; i < 200; ++i) {
        // Cleared before each draw so that the query found below belongs to this draw.
        log.clear();
        DataBaseAccess::GetQuestion(1);
        std::smatch m;
        std::string query;
        for (const auto& l : log)
            if (l.second.rfind("select * from", 0) == 0) query = l.second;
        // The pattern needs a topic number right before ORDER, so a query without a topic
        // condition, as mode 0 gives, fails here.
        ASSERT_TRUE(std::regex_search(query, m, topic)) << query;
        const int t = std::stoi(m[1]);
        topics.insert(t);
        // Row t lives in topic t: the line must come from the topic that was queried.
        ASSERT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Right " + std::to_string(t));
    }
    EXPECT_EQ(topics, std::set<int>({1, 2, 3, 4, 5, 6}));
}

TEST_F(DataBaseAccessTest, RowsWithoutTopicLabelOrOutsideTheBandAreNeverDrawn) {
    auto unlabelled = q(2, 1, 1);
    unlabelled.tema = "";
    // Only row 1 fits level 1 and topic 1: row 2 has no label, row 3 has difficulty 2 and row 4
    // belongs to topic 2.
    writePackage({q(1, 1, 1), unlabelled, q(3, 1, 2), q(4, 2, 1)});
    GamePref::saveGameMode(GamePref::TEMA_1_CIENCIA);
    // A single draw could pick the right row by luck; if another row were let in with an even
    // chance, 40 draws would miss it about once in 2^40 runs.
    for (int i = 0; i < 40; ++i) {
        DataBaseAccess::GetQuestion(1);
        ASSERT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Right 1");
    }
}

TEST_F(DataBaseAccessTest, LevelOneEmptiesTheAskedListAndLaterLevelsKeepIt) {
    writePackage({q(1, 1, 1), q(2, 1, 2)});
    GamePref::saveGameMode(1);
    // Any entry will do here: level 1 must drop it, whatever it is, before it adds its own answer.
    DataBaseAccess::respostes = {"left from the last game"};
    DataBaseAccess::GetQuestion(1);
    EXPECT_EQ(DataBaseAccess::respostes, std::vector<std::string>{QuestionPack::encipher("Right 1")});
    DataBaseAccess::GetQuestion(2);  // band 1 to 2: row 1 is asked, so row 2 it is
    EXPECT_EQ(DataBaseAccess::respostes,
              (std::vector<std::string>{QuestionPack::encipher("Right 1"), QuestionPack::encipher("Right 2")}));
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Right 2");
}

TEST_F(DataBaseAccessTest, AskedRightAnswerIsRedrawnAndTheRejectedLineBecomesTheLineBefore) {
    // Two questions share the right answer "Mars"; only one new answer remains.
    writePackage({q(1, 1, 1, "Mars"), q(2, 1, 2, "Mars"), q(3, 1, 2, "Venus")});
    GamePref::saveGameMode(1);
    // Two of the three rows in the band are "Mars", so if rows are drawn evenly a game starts with
    // a rejection two times in three. That all 64 games start with "Venus" is out of the question
    // in practice.
    bool sawRejection = false;
    for (int game = 0; game < 64; ++game) {
        DataBaseAccess::respostes = {QuestionPack::encipher("Mars")};
        // A known current line shows afterwards how many lines were saved: one save moves "before"
        // down, while a rejected draw in between pushes it out.
        DataBaseAccess::savePreguntaActual("before");
        DataBaseAccess::GetQuestion(2);
        ASSERT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Venus");
        ASSERT_EQ(DataBaseAccess::respostes,
                  (std::vector<std::string>{QuestionPack::encipher("Mars"), QuestionPack::encipher("Venus")}));
        const std::string before = DataBaseAccess::getPreguntaActual2();
        if (before == "before") continue;  // Venus came up first
        sawRejection = true;
        // A rejected row is saved like an accepted one, so it ends up as the line before and not
        // the one shown in the last question.
        ASSERT_EQ(rightOf(before), "Mars") << before;
    }
    EXPECT_TRUE(sawRejection);
}

TEST_F(DataBaseAccessTest, RedrawStopsAtItsBoundKeepingTheLastRowWithOneLogLine) {
    writePackage({q(1, 1, 1, "Mars"), q(2, 1, 2, "Mars")});
    GamePref::saveGameMode(1);
    // Both rows carry the asked answer, so no draw can be accepted and only the bound ends the
    // redraws.
    DataBaseAccess::respostes = {QuestionPack::encipher("Mars")};
    DataBaseAccess::GetQuestion(3);
    // Each try logs its query once, so the number of queries is the number of tries.
    EXPECT_EQ(loggedCount("select * from preguntes"), size_t(DataBaseAccess::MAX_DRAWS));
    EXPECT_EQ(loggedCount("the last one is kept"), 1u);
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Mars");
    // The row that is kept adds nothing, since its answer is already in the list.
    EXPECT_EQ(DataBaseAccess::respostes, std::vector<std::string>{QuestionPack::encipher("Mars")});
}

TEST_F(DataBaseAccessTest, FirstDrawOfThisVersionDiscardsTheOldDatabaseOnce) {
    // A database left by an earlier version of the app.
    QuestionPack::writeArchive((sandbox / "old.zip").string(), "EN.rar", {q(1, 1, 1, "Old answer")});
    // Unpacked straight into the data folder, past the normal install, so the discard flag of this
    // version stays unset.
    ASSERT_EQ(engine::extractAll((sandbox / "old.zip").string(), eng->services().dataPath).error(), "");
    writePackage({q(1, 1, 1, "New answer")});
    // The flag's key carries a number, so one left under another number must not count as done.
    // This is what makes a new key trigger one more discard.
    prefs().setInt("DELETE_DBB_32", 1);  // that version had installed its own pool
    ASSERT_FALSE(prefs().hasKey("DELETE_DBB_33"));

    DataBaseAccess::GetQuestion(1);
    EXPECT_EQ(prefs().getInt("DELETE_DBB_33", -1), 1);
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "New answer");

    // Done once: a later package no longer replaces the installed file.
    writePackage({q(1, 1, 1, "Newer answer")});
    DataBaseAccess::GetQuestion(1);
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "New answer");
}

TEST_F(DataBaseAccessTest, DiscardThatFailsIsLoggedAndTriedAgainNextTime) {
    // The folder takes the database's own name, and a folder with something in it cannot be
    // deleted by a plain remove.
    fs::create_directories(dbPath() + "/blocker");  // a folder that cannot be removed as a file
    writePackage({q(1, 1, 1)});
    DataBaseAccess::GetQuestion(1);
    // True means the discard is still owed. Were it marked done after a failure, the old database
    // would stay in use for good.
    EXPECT_TRUE(DataBaseAccess::isDeleteBDD());
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](auto& l) {
        return l.first == engine::log::Level::Error && l.second.find("<color=red>") == 0;
    }));

    // With the blocker gone, the next draw discards, installs and draws in a single call, without
    // a restart.
    fs::remove_all(dbPath());
    DataBaseAccess::GetQuestion(1);
    EXPECT_FALSE(DataBaseAccess::isDeleteBDD());
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Right 1");
}

TEST_F(DataBaseAccessTest, EditorExtractsFromTheUnpackedPackageFolder) {
    for (auto kind : {engine::PlatformKind::EditorWindows, engine::PlatformKind::EditorMac}) {
        // The first pass leaves an installed database, which the second would reuse without
        // extracting anything.
        fs::remove(dbPath());
        log.clear();
        const fs::path folder = sandbox / "unpacked";
        fs::create_directories(folder / "assets");
        QuestionPack::writeArchive((folder / "assets" / "EN.zip").string(), "EN.rar", {q(1, 1, 1, "From the editor")});
        // In the editor the package path is a folder with the archive under assets, not a package
        // file that has to be read.
        eng->services().packagePath = folder.string();
        eng->services().kind = kind;

        DataBaseAccess::GetQuestion(1);
        EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "From the editor");
        EXPECT_FALSE(logged("Database not in Persistent path")) << "no package read in the editor";
    }
}

// One way to break a pack. make runs after the data folder, the package and the prefs have been
// cleared, so it builds on nothing from the case before.
struct BrokenPack {
    const char* name;
    std::function<void()> make;
    // Decides whether installFailure must hold a reason. An archive that unpacks but holds nothing
    // usable counts as installed, and the fault shows only in the draw.
    bool installFails;  // else the install works and the draw fails
};

TEST_F(DataBaseAccessTest, BrokenPackLogsAndLeavesProgressAndLinesSafe) {
    const std::vector<BrokenPack> cases = {
        {"no package", [] {}, true},
        {"package without the archive",
         [this] {
             writePackage({{"FR.zip", packBytes({q(1, 1, 1)})}});
         },
         true},
        {"archive that is not a zip",
         [this] {
             writePackage({{"EN.zip", Bytes(300, 'x')}});
         },
         true},
        {"truncated archive",
         [this] {
             auto bytes = packBytes({q(1, 1, 1)});
             // A zip keeps its directory at the end, so the first half of one cannot be opened as
             // an archive.
             bytes.resize(bytes.size() / 2);
             writePackage({{"EN.zip", bytes}});
         },
         true},
        {"archive without the database",
         [this] {
             std::string e;
             // A sound zip with the wrong content: copying and unpacking succeed, and only the
             // draw finds no database.
             ASSERT_EQ(engine::writeZip((sandbox / "x.zip").string(), {{"README", Bytes(5, 'r')}}).error(), "");
             std::ifstream in(sandbox / "x.zip", std::ios::binary);
             writePackage({{"EN.zip", Bytes((std::istreambuf_iterator<char>(in)), {})}});
         },
         false},
        {"database without the table",
         [this] {
             auto db = sqliteFile(sandbox / "n.db", "CREATE TABLE other (x INTEGER); INSERT INTO other VALUES (1);");
             std::string e;
             ASSERT_EQ(engine::writeZip((sandbox / "n.zip").string(), {{"EN.rar", db}}).error(), "");
             std::ifstream in(sandbox / "n.zip", std::ios::binary);
             writePackage({{"EN.zip", Bytes((std::istreambuf_iterator<char>(in)), {})}});
         },
         false},
        {"file that is not a database",
         [this] {
             std::string e;
             // The entry has the right name, but its bytes lack the SQLite header, so the fault
             // appears when the file is first read.
             ASSERT_EQ(engine::writeZip((sandbox / "g.zip").string(), {{"EN.rar", Bytes(4096, 'g')}}).error(), "");
             std::ifstream in(sandbox / "g.zip", std::ios::binary);
             writePackage({{"EN.zip", Bytes((std::istreambuf_iterator<char>(in)), {})}});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(eng->services().dataPath);
        fs::create_directories(eng->services().dataPath);
        fs::remove(eng->services().packagePath);
        // Has to come before storeProgress, whose values it would wipe.
        prefs().deleteAll();
        log.clear();
        c.make();
        storeProgress();
        // Two saves fill both slots: the second moves "two before" down, so a failed draw that
        // shifted the lines would be seen in either of them.
        DataBaseAccess::savePreguntaActual("two before");
        DataBaseAccess::savePreguntaActual("1;Shown before?;A;B;0");
        DataBaseAccess::respostes = {"asked"};

        // Level 3 and not 1, because level 1 empties the asked list and the check below could not
        // tell that from a failure that damaged it.
        DataBaseAccess::GetQuestion(3);

        expectProgressUntouched();
        EXPECT_EQ(DataBaseAccess::respostes, std::vector<std::string>{"asked"});
        EXPECT_TRUE(logged("<color=red>")) << "the failed draw is logged";
        // The lines stay as they were; an install that failed says why for the game screen to show.
        EXPECT_EQ(DataBaseAccess::getPreguntaActual(), "1;Shown before?;A;B;0");
        EXPECT_EQ(DataBaseAccess::getPreguntaActual2(), "two before");
        // The reason is kept only for a failed install; a failed draw from an installed file
        // leaves it empty.
        EXPECT_EQ(DataBaseAccess::installFailure.empty(), !c.installFails) << DataBaseAccess::installFailure;
        if (c.installFails) {
            EXPECT_FALSE(fs::exists(dbPath())) << "a failed install leaves nothing that blocks the next one";
        }
        EXPECT_FALSE(fs::exists(eng->services().dataPath + "/EN.zip"));
    }
}

TEST_F(DataBaseAccessTest, AnInstallFailureIsKeptForTheScreenAndTheLinesStay) {
    DataBaseAccess::savePreguntaActual("1;Before?;A;B;0");
    DataBaseAccess::GetQuestion(1);  // no package at all
    EXPECT_TRUE(logged("Database not in Persistent path"));
    EXPECT_TRUE(logged("app.pak"));  // the request's error names what it could not read
    // This line is logged after a failed install as well, so it is no proof that a database is
    // there.
    EXPECT_TRUE(logged("Database written"));
    EXPECT_NE(DataBaseAccess::installFailure.find("EN.zip"), std::string::npos) << DataBaseAccess::installFailure;
    EXPECT_EQ(DataBaseAccess::getPreguntaActual(), "1;Before?;A;B;0");
}

TEST_F(DataBaseAccessTest, NoPrivateStorageFolderIsAnInstallFailureNotAWriteAtTheRoot) {
    eng->services().dataPath = "";
    writePackage({q(1, 1, 1)});
    DataBaseAccess::GetQuestion(1);
    EXPECT_NE(DataBaseAccess::installFailure.find("private storage"), std::string::npos);
    // The path that joining a missing folder and the file name would give.
    EXPECT_FALSE(fs::exists("/EN.rar"));
    // Without a folder the discard is not marked as done, so it is still owed once there is one.
    EXPECT_TRUE(DataBaseAccess::isDeleteBDD());
}

// sql builds the whole database of one case, table included, and the test writes it directly under
// the installed name.
struct BadRow {
    const char* name;
    std::string sql;
};

TEST_F(DataBaseAccessTest, FailedDrawKeepsThePreviousLineAndTheAskedList) {
    const std::string table =
        "CREATE TABLE preguntes (tema TEXT, tematrivial INTEGER, dificultat, pregunta TEXT,"
        " solucio TEXT, resposta1 TEXT);";
    const std::string good = QuestionPack::encipher("Fine");
    // The draws are at level 2, band 1 to 2. Difficulty 5 falls outside, so no row is found, while
    // 1.5 falls inside, so the row is found and then refused as it is read. In the last case
    // solucio is a TEXT column, so SQLite stores the number 12 as the text '12'.
    const std::vector<BadRow> cases = {
        {"no row in the band",
         table + "INSERT INTO preguntes VALUES ('science', 1, 5, '" + good + "', '" + good + "', 'w');"},
        {"question not Base64",
         table + "INSERT INTO preguntes VALUES ('science', 1, 1, 'not base64!', '" + good + "', 'w');"},
        {"right answer of a bad length",
         table + "INSERT INTO preguntes VALUES ('science', 1, 1, '" + good + "', 'QUJD', 'w');"},
        {"difficulty not a whole number",
         table + "INSERT INTO preguntes VALUES ('science', 1, 1.5, '" + good + "', '" + good + "', 'w');"},
        {"right answer a number", table + "INSERT INTO preguntes VALUES ('science', 1, 1, '" + good + "', 12, 'w');"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(eng->services().dataPath);
        fs::create_directories(eng->services().dataPath);
        // Marks the discard as done; otherwise the draw would delete the database made here before
        // reading it. No package is written in this test, so a sound pack cannot take its place
        // either.
        prefs().setInt("DELETE_DBB_33", 1);
        sqliteFile(dbPath(), c.sql);
        GamePref::saveGameMode(1);
        DataBaseAccess::savePreguntaActual("older");
        DataBaseAccess::savePreguntaActual("1;Shown?;A;B;1");
        DataBaseAccess::respostes = {"x"};
        log.clear();

        // Level 2 leaves the asked list alone, so the "x" must survive the failed draw.
        DataBaseAccess::GetQuestion(2);

        EXPECT_EQ(DataBaseAccess::getPreguntaActual(), "1;Shown?;A;B;1");
        EXPECT_EQ(DataBaseAccess::getPreguntaActual2(), "older");
        EXPECT_EQ(DataBaseAccess::respostes, std::vector<std::string>{"x"});
        EXPECT_TRUE(logged("<color=red>"));
    }
}

TEST_F(DataBaseAccessTest, SavingALineMovesTheCurrentOneDown) {
    DataBaseAccess::savePreguntaActual("first");
    DataBaseAccess::savePreguntaActual("second");
    EXPECT_EQ(prefs().getString("QUESTION_ACTUAL"), "second");
    EXPECT_EQ(prefs().getString("QUESTION_ACTUAL2"), "first");
    // Writes the second slot alone; the current line is neither moved nor changed.
    DataBaseAccess::savePreguntaActual2("set directly");
    EXPECT_EQ(DataBaseAccess::getPreguntaActual2(), "set directly");
    EXPECT_EQ(DataBaseAccess::getPreguntaActual(), "second");
}

TEST_F(DataBaseAccessTest, PackIndexServesTheDrawQuery) {
    std::vector<Question> rows;
    // 6 and 5 share no factor, so the 300 rows cover all 30 pairs of topic and difficulty ten
    // times each: rows 0 and 30 both get topic 1 and difficulty 1.
    for (int i = 0; i < 300; ++i) rows.push_back(q(i, i % 6 + 1, i % 5 + 1));
    writePackage(rows);
    // Drawn only to install the pack, so that there is a file to open below.
    DataBaseAccess::GetQuestion(1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // The widest band, 1 to 5, with mode 3, which is topic 4. Difficulty rules out nothing here,
    // so an index has to help by topic.
    const std::string sql = "EXPLAIN QUERY PLAN " + DataBaseAccess::getQuery(12, 3);
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    std::string plan;
    // Column 3 of EXPLAIN QUERY PLAN holds the readable step, which names the index when one is
    // used.
    while (sqlite3_step(st) == SQLITE_ROW)
        plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string("\n");
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_NE(plan.find("USING INDEX"), std::string::npos) << plan;
}

TEST_F(DataBaseAccessTest, EveryShippedPackPlaysWholeGamesInEveryModeWithoutRepeats) {
    eng->services().packagePath = LUMETTO_PACKAGE;
    auto pak = engine::ZipReader::open(LUMETTO_PACKAGE);
    ASSERT_TRUE(pak);
    std::vector<std::string> codes;
    // Picks names such as assets/EN.zip: 7 characters of folder, 2 of language code and 4 of
    // ending make 13, so the code starts at 7 and the ending at 9.
    for (const auto& name : pak->names())
        if (name.size() == 13 && name.rfind("assets/", 0) == 0 && name.substr(9) == ".zip")
            codes.push_back(name.substr(7, 2));
    // Without this check an empty list would skip the loops, and the test would pass having drawn
    // nothing.
    ASSERT_FALSE(codes.empty());
    for (const auto& code : codes) {
        std::string lang = code;
        for (auto& ch : lang) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        prefs().setString("IDIOMA", lang);
        // Mode 0 is the state before a game is chosen and draws without a topic condition.
        for (int mode = 0; mode <= GamePref::TEMA_ALL; ++mode) {
            SCOPED_TRACE(lang + " mode " + std::to_string(mode));
            GamePref::saveGameMode(mode);
            std::set<std::string> rights;
            // Each game starts at level 1, which empties the asked list, so answers may repeat
            // between modes but not within one.
            for (int level = 1; level <= 21; ++level) {
                DataBaseAccess::GetQuestion(level);
                const auto f = fields(DataBaseAccess::getPreguntaActual());
                ASSERT_EQ(f.size(), 5u) << DataBaseAccess::getPreguntaActual();
                ASSERT_FALSE(f[1].empty());
                rights.insert(rightOf(DataBaseAccess::getPreguntaActual()));
            }
            // One right answer per level, so a repeat within the game would make the set smaller
            // than 21.
            EXPECT_EQ(rights.size(), 21u);
        }
    }
    // The log is not cleared in this test, so these two checks cover the draws of all languages
    // and modes. Running into the redraw bound would mean a pack has too few different answers for
    // some level and topic.
    EXPECT_FALSE(logged("the last one is kept"));
    EXPECT_FALSE(logged("<color=red>"));
}

// --- damaged installs ---

TEST_F(DataBaseAccessTest, DamagedInstalledDatabaseIsSetAsideReinstalledAndTheDrawRetried) {
    writePackage({q(1, 1, 1), q(2, 1, 1)});
    GamePref::saveGameMode(GamePref::TEMA_1_CIENCIA);
    DataBaseAccess::GetQuestion(1);  // installs
    // The size of a sound install, compared after each repair to show that the whole file is back.
    const auto whole = fs::file_size(dbPath());
    // apply changes the installed file in place, while the package stays sound, so a new install
    // can repair it.
    struct Damage {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Damage> cases = {
        {"cut in half", [&] { fs::resize_file(dbPath(), whole / 2); }},
        {"cut to its first page", [&] { fs::resize_file(dbPath(), 4096); }},
        {"not a database", [&] { std::ofstream(dbPath(), std::ios::trunc) << std::string(5000, 'z'); }},
        {"table without the answer column",
         [&] {
             sqliteFile(dbPath(),
                        "CREATE TABLE preguntes (tema TEXT, tematrivial INTEGER, dificultat INTEGER,"
                        " pregunta TEXT, resposta1 TEXT); INSERT INTO preguntes VALUES ('t', 1, 1, 'q', 'w');");
         }},
        {"empty table",
         [&] {
             sqliteFile(dbPath(),
                        "CREATE TABLE preguntes (tema TEXT, tematrivial INTEGER, dificultat INTEGER,"
                        " pregunta TEXT, solucio TEXT, resposta1 TEXT);");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closed before the damage is done, so that the next draw opens the file afresh instead of
        // going on with what an open connection has already read.
        DataBaseAccess::closePack();  // a new start
        c.apply();
        DataBaseAccess::savePreguntaActual("1;Shown before?;A;B;0");
        log.clear();
        // One call does it all: the draw fails, the file is moved aside, the pack is installed
        // again and the draw is repeated.
        DataBaseAccess::GetQuestion(1);
        EXPECT_EQ(loggedCount("set aside and installed again"), 1u);
        EXPECT_FALSE(logged("<color=red>")) << "the retried draw succeeds";
        EXPECT_TRUE(rightOf(DataBaseAccess::getPreguntaActual()) == "Right 1" ||
                    rightOf(DataBaseAccess::getPreguntaActual()) == "Right 2")
            << DataBaseAccess::getPreguntaActual();
        EXPECT_EQ(fs::file_size(dbPath()), whole);
        // The damaged file is renamed and not deleted, which also frees the name for the new
        // install.
        EXPECT_TRUE(fs::exists(dbPath() + ".unreadable"));
    }
}

TEST_F(DataBaseAccessTest, PackBrokenInThePackageIsReinstalledOnceThenTheDrawFails) {
    std::string e;
    ASSERT_EQ(engine::writeZip((sandbox / "g.zip").string(), {{"EN.rar", Bytes(8192, 'g')}}).error(), "");
    std::ifstream in(sandbox / "g.zip", std::ios::binary);
    writePackage({{"EN.zip", Bytes((std::istreambuf_iterator<char>(in)), {})}});
    DataBaseAccess::savePreguntaActual("1;Shown before?;A;B;0");
    DataBaseAccess::GetQuestion(2);
    // The new copy is as broken as the first. A repair tried after each failure would never end,
    // so one is the limit and the draw then fails with a single error.
    EXPECT_EQ(loggedCount("set aside and installed again"), 1u);
    EXPECT_EQ(loggedCount("<color=red>"), 1u);
    EXPECT_EQ(DataBaseAccess::getPreguntaActual(), "1;Shown before?;A;B;0");
}

TEST_F(DataBaseAccessTest, WhatAKilledInstallLeavesIsNeverReadAndTheNextStartInstallsAWholeFile) {
    // Kept in a variable because the same bytes serve as the sound package and, cut to a third, as
    // the leftover copy.
    const auto pack = packBytes({q(1, 1, 1)});
    writePackage({{"EN.zip", pack}});
    const std::string data = eng->services().dataPath;
    // Killed while copying the archive, and again while extracting it.
    {
        std::ofstream(data + "/EN.zip", std::ios::binary)
            << std::string(reinterpret_cast<const char*>(pack.data()), pack.size() / 3);
    }
    // The database is unpacked in this folder first and reaches its final name only when complete.
    // What is left here starts like a database, so it would be taken for one if it were ever used.
    fs::create_directories(data + "/.install-EN");
    { std::ofstream(data + "/.install-EN/EN.rar", std::ios::binary) << "SQLite format 3"; }
    DataBaseAccess::GetQuestion(1);
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Right 1");
    EXPECT_FALSE(fs::exists(data + "/.install-EN"));
    EXPECT_FALSE(fs::exists(data + "/EN.zip"));
    // Nothing damaged was opened on the way: the leftovers were replaced, not read and then
    // repaired.
    EXPECT_FALSE(logged("set aside"));
}

// A real kill in the middle of the copy: a child process installs with a file size limit between the
// archive's size and the database's, so the kernel ends it (SIGXFSZ) while it writes the database.
TEST_F(DataBaseAccessTest, AnInstallKilledHalfWayThroughTheCopyLeavesNothingUnderTheNameTheDrawReads) {
    std::vector<Question> rows;
    // Many similar rows compress well, which leaves the wide gap between archive and database that
    // the limit needs.
    for (int id = 1; id <= 300; ++id) rows.push_back(q(id, 1, 1));
    const auto pack = packBytes(rows);
    const size_t dbSize = engine::ZipReader::openMemory(pack)->read("EN.rar")->size();
    // The limit is the mean of both sizes. With 20 KB and 60 KB, say, it is 40 KB: the archive can
    // be copied, but the database cannot be written in full.
    ASSERT_LT(pack.size() * 2, dbSize) << "the limit must fall between the two";
    writePackage({{"EN.zip", pack}});
    // The install runs in a child because the signal ends the whole process. The child shares the
    // folders on disk with the parent, which then looks at what it left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action must be in force: with the signal ignored, the write would merely
        // return an error and the install would fail in the ordinary way instead of being killed.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlim_t limit = (pack.size() + dbSize) / 2;
        const rlimit r{limit, limit};
        // Set in the child only, so the parent can install without a limit afterwards.
        setrlimit(RLIMIT_FSIZE, &r);
        DataBaseAccess::GetQuestion(1);
        // Leaves without running the test framework's cleanup a second time in the child. The exit
        // status 0 is not a signal, so the parent's check would fail if the limit were never
        // reached.
        _exit(0);  // not reached: the copy goes over the limit
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "killed while writing, status " << status;
    EXPECT_FALSE(fs::exists(dbPath())) << "a partial database under the install name";
    DataBaseAccess::GetQuestion(1);
    // Which of the 300 rows comes up is open, so only the start of the answer is checked.
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()).rfind("Right ", 0), 0u)
        << DataBaseAccess::getPreguntaActual();
    EXPECT_FALSE(logged("set aside")) << "the draw read a damaged database";
}

TEST_F(DataBaseAccessTest, DrawsOfAnOpenPackFollowAFileReplacedOrDiscarded) {
    writePackage({q(1, 1, 1, "Old")});
    DataBaseAccess::GetQuestion(1);
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Old");
    // A new version of the app: the discard flag is reset and the package holds a new pack.
    writePackage({q(1, 1, 1, "New"), q(2, 1, 1, "Newer")});
    // Makes the discard owed again, as it is on the first start of a new version, while the old
    // pack is still open.
    DataBaseAccess::saveDeleteDBB(false);
    DataBaseAccess::GetQuestion(1);
    // Both new rows fit level 1, so either answer will do as long as it is not the old one.
    EXPECT_NE(rightOf(DataBaseAccess::getPreguntaActual()), "Old");
    // The same file replaced behind the open connection.
    fs::remove(dbPath());
    writePackage({q(1, 1, 1, "Third")});
    // On POSIX systems a deleted file can still be read through an open handle, so the draw has to
    // notice that the file under the name is gone; otherwise it would go on serving the old rows.
    DataBaseAccess::GetQuestion(1);
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Third");
}

TEST_F(DataBaseAccessTest, LanguageWithoutAPackDrawsFromTheEnglishPackAndKeepsItsCode) {
    writePackage({{"EN.zip", packBytes({q(1, 1, 1, "Oxygen")}, "EN")}});
    prefs().setString("IDIOMA", "xx");
    DataBaseAccess::savePreguntaActual("1;Shown before?;A;B;0");
    DataBaseAccess::GetQuestion(1);
    EXPECT_EQ(rightOf(DataBaseAccess::getPreguntaActual()), "Oxygen");
    // The fallback chooses only which pack is read: writing the language back would change the
    // player's setting.
    EXPECT_EQ(prefs().getString("IDIOMA", ""), "xx");
    EXPECT_TRUE(fs::exists(dbPath()));
    EXPECT_FALSE(fs::exists(eng->services().dataPath + "/XX.rar"));
    EXPECT_EQ(loggedCount("English pack"), 1u);
    // Level 2 finds only the row already asked, so it redraws up to the bound, and even those
    // tries must not repeat the message.
    DataBaseAccess::GetQuestion(2);
    EXPECT_EQ(loggedCount("English pack"), 1u) << "told once, not on every draw";
}

TEST_F(DataBaseAccessTest, DrawIsUniformOverTheMatchingRows) {
    std::vector<Question> rows;
    for (int i = 1; i <= 4; ++i) rows.push_back(q(i, 1, 1));
    rows.push_back(q(5, 1, 3));  // outside level 1's band
    writePackage(rows);
    GamePref::saveGameMode(GamePref::TEMA_1_CIENCIA);
    Logs::isDebug = false;
    std::map<std::string, int> seen;
    // Each of the four rows is expected 4000 / 4 = 1000 times with a standard deviation of about
    // 27, so the margin of 150 is over five deviations: wide enough for chance, narrow enough to
    // catch a lopsided draw.
    for (int i = 0; i < 4000; ++i) {
        DataBaseAccess::GetQuestion(1);
        ++seen[rightOf(DataBaseAccess::getPreguntaActual())];
    }
    // The fifth row has difficulty 3, outside level 1's band, so a fifth answer here would mean
    // that the band is not kept.
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [right, n] : seen) EXPECT_NEAR(n, 1000, 150) << right;
}
