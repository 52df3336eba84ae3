#include "engine/io/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "support/FullDisk.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

// A store the test expects to open; a failure is the test's.
std::unique_ptr<SettingsStore> expectOpened(engine::Result<std::unique_ptr<SettingsStore>> r) {
    if (!r) {
        ADD_FAILURE() << r.error();
        return nullptr;
    }
    return std::move(*r);
}
std::unique_ptr<SettingsStore> openStore(const std::string& path) {
    return expectOpened(SettingsStore::openFile(path));
}
std::unique_ptr<SettingsStore> recover(const std::string& path, std::string* report = nullptr) {
    return expectOpened(SettingsStore::openOrRecover(path, report));
}

// Binary mode keeps the bytes exact for before-and-after comparisons. A file that can't be opened
// gives an empty string, not an error.
std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives a test its own directory, so that tests can look through the whole folder for files the
// store left behind. The process id and test name in the directory name keep parallel runs apart.
class SettingsStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("settings_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that died before TearDown may have left a directory of
        // the same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The database file is not created here. A test decides whether the store finds nothing, a
        // valid file or garbage at this path.
        path = (dir / "prefs.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs one query on the file with a connection of its own and returns the first column of the first row.
    std::string queryText(const std::string& sql) const {
        sqlite3* db = nullptr;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and won't
        // compile in a function that returns a string.
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        std::string out;
        // A query that fails to prepare or finds no row leaves the result empty, so the caller's
        // comparison with the expected text fails.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The statement is finalized first, because sqlite3_close refuses to close a connection
        // that still has one.
        sqlite3_finalize(s);
        sqlite3_close(db);
        return out;
    }

    fs::path dir;
    std::string path;
};

}  // namespace

TEST_F(SettingsStoreFile, ValuesSurviveReopen) {
    const std::string text = "Gen\xC3\xA8ric \xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3 with 'quotes'";
    {
        auto store = openStore(path);
        store->setInt("coins", 1234);
        store->setInt("min", std::numeric_limits<int32_t>::min());
        store->setFloat("volume", 0.1f);
        store->setString("name", text);
        store->setString("empty", "");
        store->setInt("overwritten", 1);
        store->setString("overwritten", "now a string");
        store->setInt("gone", 5);
        store->deleteKey("gone");
    }
    auto store = openStore(path);
    EXPECT_EQ(store->getInt("coins"), 1234);
    EXPECT_EQ(store->getInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->getFloat("volume"), 0.1f);  // exact, not approximately
    EXPECT_EQ(store->getString("name"), text);
    EXPECT_TRUE(store->hasKey("empty"));
    EXPECT_EQ(store->getString("empty", "def"), "");
    EXPECT_EQ(store->getString("overwritten"), "now a string");
    EXPECT_EQ(store->getInt("overwritten", -1), -1);
    EXPECT_FALSE(store->hasKey("gone"));

    store->deleteAll();
    EXPECT_FALSE(store->hasKey("coins"));
    EXPECT_EQ(store->getInt("coins", 7), 7);
}

// A typed read gives its default both when the key is absent and when the key holds another type.
// The values are picked so that a conversion would be noticed: 3 could pass as 3.0, and "12" could
// parse as 12.
TEST(SettingsStore, DefaultsForMissingKeysAndOtherTypes) {
    auto store = SettingsStore::inMemory();
    store->setInt("i", 3);
    store->setFloat("f", 2.5f);
    store->setString("s", "12");

    EXPECT_EQ(store->getInt("missing", 42), 42);
    EXPECT_EQ(store->getFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store->getString("missing", "x"), "x");
    // With no default argument, an absent int reads as 0.
    EXPECT_EQ(store->getInt("missing"), 0);

    // A stored value is never converted to the type asked for.
    EXPECT_EQ(store->getFloat("i", -1.f), -1.f);
    EXPECT_EQ(store->getString("i", "d"), "d");
    EXPECT_EQ(store->getInt("f", -1), -1);
    EXPECT_EQ(store->getString("f", "d"), "d");
    EXPECT_EQ(store->getInt("s", -1), -1);
    EXPECT_EQ(store->getFloat("s", -1.f), -1.f);

    // The mismatched reads above must not have rewritten or dropped the stored values.
    EXPECT_EQ(store->getInt("i"), 3);
    EXPECT_EQ(store->getFloat("f"), 2.5f);
    EXPECT_EQ(store->getString("s"), "12");
}

TEST_F(SettingsStoreFile, FileHasTheSharedSchemaInWalMode) {
    openStore(path)->setInt("k", 1);
    EXPECT_EQ(queryText("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
              "('int','float','string')), value NOT NULL)");
    EXPECT_EQ(queryText("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(queryText("SELECT type || ':' || value FROM prefs WHERE key = 'k'"), "int:1");
}

TEST_F(SettingsStoreFile, WriteSurvivesKillRightAfter) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = openStore(path);
        store->setInt("coins", 777);
        store->setString("line", "last words");
        ::raise(SIGKILL);  // no destructor, no checkpoint
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = openStore(path);
    EXPECT_EQ(store->getInt("coins"), 777);
    EXPECT_EQ(store->getString("line"), "last words");
}

TEST_F(SettingsStoreFile, AnUnusableFileIsRefusedNamingThePath) {
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 256; ++i) out << "this is not a database ";
    }
    const std::string garbage = slurp(path);
    const std::string missingDir = (dir / "no" / "such" / "prefs.db").string();
    const struct { std::string path, reason; } cases[] = {{path, "not a database"}, {missingDir, "unable to open"}};
    for (const auto& c : cases) {
        auto opened = SettingsStore::openFile(c.path);
        ASSERT_FALSE(opened) << c.path;
        EXPECT_NE(opened.error().find(c.path), std::string::npos) << opened.error();
        EXPECT_NE(opened.error().find(c.reason), std::string::npos) << opened.error();
    }
    EXPECT_EQ(slurp(path), garbage);  // left as found, for whoever wants to look at it
}

TEST(SettingsStore, FailedWriteIsLoggedAndKeepsTheOldValue) {
    auto store = SettingsStore::inMemory();
    store->setFloat("speed", 1.5f);
    std::vector<std::string> errors;
    // The sink captures errors by reference, so it must be taken out before that vector goes out
    // of scope. setSink hands back the sink it replaces, which makes this possible.
    auto previous = engine::log::setSink([&](engine::log::Level level, const std::string& text) {
        if (level == engine::log::Level::Error) errors.push_back(text);
    });
    store->setFloat("speed", std::nanf(""));  // SQLite stores NaN as NULL, which the schema refuses
    // Put back before the assertions, since a failing ASSERT returns from the test at once and
    // would leave the capturing sink installed.
    engine::log::setSink(std::move(previous));

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("speed"), std::string::npos) << errors[0];
    EXPECT_EQ(store->getFloat("speed"), 1.5f);
    // A refused write must not leave the store stuck: the next one still goes through.
    store->setInt("after", 2);
    EXPECT_EQ(store->getInt("after"), 2);
}

TEST(SettingsStoreTransaction, CommitsItsWritesTogetherAndRollsBackOnAThrow) {
    auto store = engine::SettingsStore::inMemory();
    store->transaction([&] {
        store->setString("QUESTION_ACTUAL2", "old");
        // If the inner call began a transaction of its own, SQLite would refuse it, as BEGIN can't
        // be nested.
        store->transaction([&] { store->setString("QUESTION_ACTUAL", "new"); });  // joins the outer one
    });
    EXPECT_EQ(store->getString("QUESTION_ACTUAL2"), "old");
    EXPECT_EQ(store->getString("QUESTION_ACTUAL"), "new");
    // The exception has to reach the caller and also undo the write made before it, so "coins"
    // must be absent afterwards.
    EXPECT_THROW(store->transaction([&] {
        store->setInt("coins", 5);
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_FALSE(store->hasKey("coins"));
    store->setInt("coins", 7);  // the store goes on committing single writes
    EXPECT_EQ(store->getInt("coins"), 7);
}

TEST_F(SettingsStoreFile, UnreadableStoreIsKeptAsideAndWhatStillReadsIsBroughtBack) {
    {
        auto store = openStore(path);
        store->transaction([&] {
            for (int i = 0; i < 400; ++i)
                store->setString("key" + std::to_string(1000 + i), std::string(120, 'a' + i % 26));
            store->setInt("coins", 4321);
        });
    }
    // Damage the last page: the rows before it still read.
    const auto size = fs::file_size(path);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size - 4096));
        f << std::string(4096, '\xee');
    }
    const std::string damaged = slurp(path);
    std::string report;
    auto store = recover(path, &report);
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.db.unreadable-", 0) == 0 && e.path().extension() != ".db-wal" &&
            e.path().string().find("-wal") == std::string::npos && e.path().string().find("-shm") == std::string::npos)
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u) << report;
    EXPECT_EQ(slurp(aside[0].string()), damaged);
    EXPECT_NE(report.find(aside[0].string()), std::string::npos) << report;
    int kept = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string v = store->getString("key" + std::to_string(1000 + i), "");
        if (v.empty()) continue;
        EXPECT_EQ(v, std::string(120, 'a' + i % 26));
        ++kept;
    }
    EXPECT_GT(kept, 100) << report;
    EXPECT_LT(kept, 400) << report;
    // The new store is on disk and whole.
    store->setInt("after", 7);
    store.reset();
    EXPECT_EQ(openStore(path)->getInt("after"), 7);
}

TEST_F(SettingsStoreFile, StoreWithNothingReadableStartsEmptyAndAFolderThatCannotKeepOneIsRefused) {
    { std::ofstream(path, std::ios::binary) << std::string(8192, 'x'); }
    std::string report;
    auto store = recover(path, &report);
    EXPECT_FALSE(store->hasKey("coins"));
    EXPECT_NE(report.find("0 settings brought back"), std::string::npos) << report;
    store.reset();
    { std::ofstream(dir / "plain") << "x"; }
    auto none = SettingsStore::openOrRecover((dir / "plain" / "prefs.db").string());
    EXPECT_FALSE(none);
    EXPECT_NE(none.error().find("plain"), std::string::npos) << none.error();
}

TEST_F(SettingsStoreFile, AStoreThatIsLockedJustNowIsLeftWhereItIsNotSetAside) {
    openStore(path)->setInt("game_coins", 1234);
    // Another process holds the file: busy, not damaged.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "INSERT OR REPLACE INTO prefs VALUES('lock', 'int', 1); COMMIT;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto busy = SettingsStore::openOrRecover(path);
    EXPECT_FALSE(busy);
    EXPECT_NE(busy.error().find("in use"), std::string::npos) << busy.error();
    sqlite3_close(other);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
    EXPECT_EQ(recover(path)->getInt("game_coins", 0), 1234);
}

// While a store is open, no other connection can write between its reads and its writes: an atomic
// transaction always begins, and the file is the store's until it closes.
TEST_F(SettingsStoreFile, WhileOpenNoOtherConnectionCanTakeTheFile) {
    openStore(path)->setInt("coins", 100);
    auto store = openStore(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
    EXPECT_NE(sqlite3_exec(other, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
    bool ran = false;
    EXPECT_TRUE(store->transaction(
        [&] {
            ran = true;
            store->setInt("coins", store->getInt("coins") + 150);
        },
        true));
    EXPECT_TRUE(ran);
    store.reset();
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(openStore(path)->getInt("coins"), 250);
}

// Reads are answered from memory after the first: after writes, replaced types, deletes, a failed
// write and a rolled-back transaction, what the store answers is what the file holds.
TEST_F(SettingsStoreFile, ReadsAgreeWithTheFileAfterEveryKindOfChange) {
    auto store = openStore(path);
    const auto answers = [](SettingsStore& s) {
        std::string out;
        for (const char* k : {"a", "b", "c", "d", "e"})
            out += std::string(k) + "=" + std::to_string(s.getInt(k, -1)) + "/" + std::to_string(s.getFloat(k, -1)) +
                   "/" + s.getString(k, "-") + "/" + (s.hasKey(k) ? "y" : "n") + " ";
        return out;
    };
    answers(*store);  // every key read once while absent
    store->setInt("a", 1);
    store->setString("b", "text");
    store->setInt("b", 2);  // same key, another type
    store->setFloat("c", 0.5f);
    store->setFloat("c", std::nanf(""));  // refused: keeps 0.5
    store->setInt("d", 4);
    store->deleteKey("d");
    EXPECT_THROW(store->transaction([&] {
        store->setInt("a", 100);
        store->setString("e", "never");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    const std::string inMemory = answers(*store);
    EXPECT_EQ(inMemory, "a=1/-1.000000/-/y b=2/-1.000000/-/y c=-1/0.500000/-/y d=-1/-1.000000/-/n e=-1/-1.000000/-/n ");
    store.reset();
    store = openStore(path);
    EXPECT_EQ(answers(*store), inMemory);
    store->deleteAll();
    const std::string emptied = answers(*store);
    store.reset();
    EXPECT_EQ(answers(*openStore(path)), emptied);
    EXPECT_EQ(emptied.find("/y"), std::string::npos) << emptied;
}

// A damaged store whose journal still holds a write that cannot be folded in: the journal goes aside
// with the old store, so SQLite never replays it into the rebuilt one.
TEST_F(SettingsStoreFile, ADamagedStoreWithALiveJournalIsRecoveredWithTheJournalSetAsideWithIt) {
    {
        auto store = openStore(path);
        store->transaction([&] {
            for (int i = 0; i < 400; ++i)
                store->setString("key" + std::to_string(1000 + i), std::string(120, 'a' + i % 26));
        });
    }
    {
        sqlite3* live = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &live), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(live, "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value='new' WHERE key='key1200';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        fs::copy_file(path + "-wal", dir / "live-wal");
        sqlite3_close(live);
        fs::remove(path + "-wal");
        fs::rename(dir / "live-wal", path + "-wal");
    }
    {
        // A page size that is not the journal's: SQLite can neither read the store nor fold the journal in.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(16);
        f << std::string("\x20\x00", 2);
    }
    const std::string journal = slurp(path + "-wal");
    ASSERT_FALSE(journal.empty());
    std::string report;
    auto store = recover(path, &report);
    ASSERT_NE(report.find("could not be read"), std::string::npos) << report;
    store->setInt("after", 7);
    store.reset();  // folds its journal in
    EXPECT_EQ(slurp(path).find("key1200"), std::string::npos) << "a page of the old journal went into the new store";
    EXPECT_EQ(openStore(path)->getInt("after"), 7) << "the rebuilt store is whole on disk";
    std::vector<std::string> asideJournals;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("prefs.db.unreadable-", 0) == 0 && name.ends_with("-wal")) asideJournals.push_back(e.path());
    }
    ASSERT_EQ(asideJournals.size(), 1u) << report;
    EXPECT_TRUE(slurp(asideJournals[0]) == journal) << "the old journal stays with the old store, whole";
}

// A recovery killed part way: before the new store is whole, the damaged one is still under the
// name read and is recovered again; after the damaged one went aside, the whole new one is moved in,
// and the old store's journal goes with the old store, never replayed into the new one.
TEST_F(SettingsStoreFile, ARecoveryCutShortIsDoneAgainOrFinished) {
    const auto recovering = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".recovering") != std::string::npos)
                names.push_back(e.path().string());
        return names;
    };
    {
        auto partial = openStore(path + ".recovering-20260101-000000.tmp");
        partial->setInt("game_coins", 777);
    }
    std::ofstream(path, std::ios::binary) << std::string(8192, '\x5a');  // damaged store beside a partial rebuild
    {
        std::string report;
        auto store = recover(path, &report);
        EXPECT_EQ(store->getInt("game_coins", -1), -1) << "the partial rebuild is not taken for the store";
        EXPECT_NE(report.find("could not be read"), std::string::npos) << report;
    }
    EXPECT_TRUE(recovering().empty());

    // Cut short after the damaged store went aside with its journal left behind: the old journal
    // holds a write of its own, which must not land in the new store. Also in a folder whose name
    // looks like a journal's, and through a relative path.
    for (const std::string folder : {"plain", "my-wallet-shm", "relative"}) {
        SCOPED_TRACE(folder);
        const fs::path here = dir / folder;
        fs::create_directories(here);
        const std::string at = (here / "prefs.db").string();
        {
            sqlite3* old = nullptr;
            ASSERT_EQ(sqlite3_open(at.c_str(), &old), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(old,
                                   "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                   "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL);"
                                   "INSERT INTO prefs VALUES('game_coins', 'int', 1), ('old_only', 'int', 1);",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            fs::copy_file(at, at + ".unreadable-20260101-000000");
            fs::copy_file(at + "-wal", here / "old-wal");
            sqlite3_close(old);
            fs::remove(at);
            fs::remove(at + "-wal");
            fs::rename(here / "old-wal", at + "-wal");
        }
        openStore(at + ".recovering-20260101-000000")->setInt("game_coins", 888);
        const fs::path before = fs::current_path();
        if (folder == "relative") fs::current_path(here);
        auto store = recover(folder == "relative" ? "prefs.db" : at);
        fs::current_path(before);
        EXPECT_EQ(store->getInt("game_coins", -1), 888);
        EXPECT_FALSE(store->hasKey("old_only"));
        EXPECT_TRUE(fs::exists(at + ".unreadable-20260101-000000-wal")) << "the old journal stays with the old store";
        store.reset();
        fs::remove_all(here);
    }
    EXPECT_TRUE(recovering().empty());
}

namespace {

// A full disk: writes, commits and deletes fail, the game reads what it wrote, the faults are counted
// with their reason, and what was held back is written once there is room again: at the next write,
// at a checkpoint, or when the store closes.
TEST_F(SettingsStoreFile, AFullDiskKeepsWhatWasWrittenAndWritesItOnceThereIsRoom) {
    FullDisk disk;
    std::vector<std::string> errors;
    auto previous = engine::log::setSink([&](engine::log::Level level, const std::string& text) {
        if (level == engine::log::Level::Error) errors.push_back(text);
    });
    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> roomAgain;  // how the held-back writes reach the file
    };
    const std::vector<Case> cases = {
        {"the next write", [](SettingsStore& s) { s.setInt("later", 1); }},
        {"a checkpoint", [](SettingsStore& s) { EXPECT_TRUE(s.checkpoint()); }},
        {"the close", [](SettingsStore&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        errors.clear();
        {
            auto store = openStore(path);
            store->setInt("game_coins", 250);
            store->setString("gone", "x");
            disk.full = true;
            store->setInt("game_coins", 260);
            store->transaction([&] {
                store->setInt("coins_in_flight", 10);
                store->setString("dailyCoins", "638396640000000000");
            });
            store->deleteKey("gone");
            EXPECT_FALSE(store->checkpoint());
            EXPECT_EQ(store->getInt("game_coins"), 260) << "the game reads what it wrote";
            EXPECT_EQ(store->getInt("coins_in_flight"), 10);
            EXPECT_FALSE(store->hasKey("gone"));
            const auto& faults = store->writeFaults();
            EXPECT_GE(faults.count, 3u);
            EXPECT_TRUE(faults.diskFull);
            EXPECT_NE(faults.message.find("full"), std::string::npos) << faults.message;
            EXPECT_EQ(errors.size(), 1u) << "one line for a run of failures";
            EXPECT_EQ(store->unsaved(), 4u);
            disk.full = false;
            c.roomAgain(*store);
            if (std::string(c.name) != "the close") {
                EXPECT_EQ(store->unsaved(), 0u);
            }
        }
        auto reopened = openStore(path);
        EXPECT_EQ(reopened->getInt("game_coins"), 260);
        EXPECT_EQ(reopened->getInt("coins_in_flight"), 10);
        EXPECT_EQ(reopened->getString("dailyCoins"), "638396640000000000");
        EXPECT_FALSE(reopened->hasKey("gone"));
    }
    engine::log::setSink(std::move(previous));
}

// After a game the journal is folded in and cut back, so it never keeps the room a long run took.
TEST_F(SettingsStoreFile, ACheckpointEmptiesTheJournal) {
    auto store = openStore(path);
    for (int i = 0; i < 300; ++i) store->setString("QUESTION_ACTUAL", std::string(2000, char('a' + i % 26)));
    EXPECT_GT(fs::file_size(path + "-wal"), 100000u);
    ASSERT_TRUE(store->checkpoint());
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    EXPECT_EQ(store->getString("QUESTION_ACTUAL"), std::string(2000, char('a' + 299 % 26)));
}

}  // namespace
