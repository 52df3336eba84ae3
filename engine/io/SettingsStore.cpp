#include "engine/io/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
    "('int','float','string')), value NOT NULL)";

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Resets a cached statement on scope exit so it never holds a read transaction open.
struct ResetGuard {
    sqlite3_stmt* s;
    ~ResetGuard() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

void bindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

namespace {

// Why a store did not open, with SQLite's code, so that a damaged file can be told from a store that
// cannot be opened just now.
struct OpenFailure : std::runtime_error {
    int code;
    OpenFailure(const std::string& what, int c) : std::runtime_error(what), code(c) {}
};

// Locked, busy, a full disk, no permission, no memory, a read error: the file may be sound, so it is
// left alone. Anything else (not a database, corrupt, not our table) means the file itself is at fault.
bool fileAtFault(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_PROTOCOL:
            return false;
        case SQLITE_IOERR:
            return code == SQLITE_IOERR_SHORT_READ;
        default:
            return true;
    }
}

}  // namespace

struct SettingsStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    int depth = 0;  // open transaction() calls
    Stmt select, upsert, update, remove, removeAll, begin, commit;

    // What the file holds for each key read or written so far (monostate: no such key). The store is
    // the file's only writer while it is open, so a read after the first needs no query; a write
    // updates it only once SQLite has taken it, and a rollback forgets it all.
    using Value = std::variant<std::monostate, int64_t, double, std::string>;
    struct Known {
        std::string type;
        Value value;
    };
    mutable std::unordered_map<std::string, Known> known;

    ~Impl() {
        select.reset();
        upsert.reset();
        update.reset();
        remove.reset();
        removeAll.reset();
        begin.reset();
        commit.reset();
        sqlite3_close(db);
    }

    [[noreturn]] void fail(const std::string& what) const {
        const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
            throw OpenFailure("settings store '" + path + "' is in use by another running game on the same data folder",
                              code);
        throw OpenFailure("settings store '" + path + "': " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"),
                          code);
    }

    void exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
    }

    Stmt prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) fail(sql);
        return Stmt(s);
    }

    void open(int flags) {
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) fail("cannot open");
        sqlite3_busy_timeout(db, 2000);
        // SQLite reads the header lazily; these are the first statements that touch the file,
        // so a corrupt or foreign file fails here.
        // The store keeps the file to itself while it is open: a commit then takes and drops no
        // file locks (a third of its cost), and another process on the same folder waits, then
        // fails to open it, instead of writing between our reads and writes.
        exec("PRAGMA locking_mode=EXCLUSIVE");
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        // A checkpoint cuts the journal back to this size: on a nearly full disk it never holds
        // on to the room a long run of writes took.
        exec("PRAGMA journal_size_limit=65536");
        exec(kSchema);
        if (!(flags & SQLITE_OPEN_MEMORY)) {
            // A damaged page further in reads as missing settings, not as an error: check it all.
            Stmt check = prepare("PRAGMA quick_check");
            const int rc = sqlite3_step(check.get());
            const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            if (rc != SQLITE_ROW || !verdict || std::string_view(verdict) != "ok")
                throw OpenFailure("settings store '" + path + "': damaged: " + (verdict ? verdict : sqlite3_errmsg(db)),
                                  rc == SQLITE_ROW ? SQLITE_CORRUPT : sqlite3_extended_errcode(db));
        }
        select = prepare("SELECT type, value FROM prefs WHERE key = ?1");
        // An existing key is updated in place: its index entry stays put, so a commit writes one page.
        upsert = prepare(
            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        update = prepare("UPDATE prefs SET type = ?2, value = ?3 WHERE key = ?1");
        remove = prepare("DELETE FROM prefs WHERE key = ?1");
        removeAll = prepare("DELETE FROM prefs");
        // Prepared once: a question draw commits a transaction, and parsing these cost a share of it.
        begin = prepare("BEGIN IMMEDIATE");
        commit = prepare("COMMIT");
    }

    // The stored type and value of key, from memory after the first read.
    const Known& lookup(const std::string& key) const {
        if (auto it = known.find(key); it != known.end()) return it->second;
        sqlite3_stmt* s = select.get();
        ResetGuard guard{s};
        bindText(s, 1, key);
        Known k;
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            k.type = type ? type : "";
            if (k.type == "int") {
                k.value = static_cast<int64_t>(sqlite3_column_int64(s, 1));
            } else if (k.type == "float") {
                k.value = sqlite3_column_double(s, 1);
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                k.value = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
            }
        } else if (rc != SQLITE_DONE) {
            logError("read", key);
            static const Known unread;
            return unread;  // not remembered: the next read asks the file again
        }
        return known.insert_or_assign(key, std::move(k)).first->second;
    }

    template <typename T>
    T get(const std::string& key, const char* type, T def) const {
        const Known& k = lookup(key);
        if (k.type != type) return def;
        if constexpr (std::is_same_v<T, std::string>) {
            return std::get<std::string>(k.value);
        } else if constexpr (std::is_same_v<T, float>) {
            return static_cast<float>(std::get<double>(k.value));
        } else {
            return static_cast<T>(std::get<int64_t>(k.value));
        }
    }

    // A write that failed for a reason of the moment (a full disk, storage that cannot be written just
    // now) is kept: the game reads what it wrote, and every later write, commit and checkpoint tries
    // it again. Empty type: a delete.
    struct Pending {
        std::string type;
        Value value;
    };
    std::map<std::string, Pending> pending;
    std::vector<std::pair<std::string, Pending>> txWrites;  // written in the open transaction

    bool faultOfTheMoment() const {
        switch (sqlite3_extended_errcode(db) & 0xff) {
            case SQLITE_FULL:
            case SQLITE_IOERR:
            case SQLITE_READONLY:
            case SQLITE_CANTOPEN:
            case SQLITE_PERM:
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            case SQLITE_NOMEM:
                return true;
            default:
                return false;
        }
    }

    void keepPending(const std::string& key, Pending p) {
        known.insert_or_assign(key, Known{p.type, p.value});
        pending.insert_or_assign(key, std::move(p));
    }

    // key holds value (monostate and an empty type: absent) in the file, or in the open transaction.
    void took(const std::string& key, const std::string& type, const Value& value) {
        known.insert_or_assign(key, Known{type, value});
        if (depth > 0) {
            txWrites.push_back({key, Pending{type, value}});
        } else {
            pending.erase(key);
            wrote();
        }
    }

    void set(const std::string& key, const std::string& type, Value value) {
        auto bind = [&value](sqlite3_stmt* s, int i) {
            if (auto* n = std::get_if<int64_t>(&value))
                sqlite3_bind_int64(s, i, *n);
            else if (auto* d = std::get_if<double>(&value))
                sqlite3_bind_double(s, i, *d);
            else if (auto* t = std::get_if<std::string>(&value))
                bindText(s, i, *t);
            else
                sqlite3_bind_null(s, i);
        };
        // A key known to be stored is updated without first trying to insert it.
        // Only an update that found no row falls back: a failed one may have ended the transaction.
        const auto it = known.find(key);
        bool done = false;
        if (it != known.end() && !it->second.type.empty() && !pending.count(key)) {
            done = write(update.get(), key, type.c_str(), bind);
            if (done && sqlite3_changes(db) == 0) done = write(upsert.get(), key, type.c_str(), bind);
        } else {
            done = write(upsert.get(), key, type.c_str(), bind);
        }
        if (!done) {
            logError("write", key);
            if (faultOfTheMoment()) {
                keepPending(key, Pending{type, std::move(value)});
            } else {
                known.erase(key);
            }
            return;
        }
        took(key, type, value);
    }

    // Writes what failed before, inside the transaction just begun.
    void retryPending() {
        const auto again = std::exchange(pending, {});
        for (const auto& [key, p] : again) {
            if (p.type.empty())
                remove1(key);
            else
                set(key, p.type, p.value);
        }
    }

    void remove1(const std::string& key) {
        ResetGuard guard{remove.get()};
        bindText(remove.get(), 1, key);
        if (sqlite3_step(remove.get()) == SQLITE_DONE) {
            took(key, "", Value{});
            return;
        }
        logError("delete", key);
        if (faultOfTheMoment())
            keepPending(key, Pending{});
        else
            known.erase(key);
    }

    template <typename Bind>
    bool write(sqlite3_stmt* s, const std::string& key, const char* type, Bind& bind) {
        ResetGuard guard{s};
        bindText(s, 1, key);
        sqlite3_bind_text(s, 2, type, -1, SQLITE_STATIC);
        bind(s, 3);
        return sqlite3_step(s) == SQLITE_DONE;
    }

    void removeAll_() {
        ResetGuard guard{removeAll.get()};
        if (sqlite3_step(removeAll.get()) != SQLITE_DONE) logError("delete", "*");
        known.clear();
        pending.clear();
        txWrites.clear();
    }

    // keepWrites: the transaction's writes failed for a reason of the moment and are kept pending.
    void rollback(bool keepWrites) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        known.clear();
        if (keepWrites)
            for (auto& [key, p] : txWrites) pending.insert_or_assign(key, std::move(p));
        txWrites.clear();
        for (const auto& [key, p] : pending) known.insert_or_assign(key, Known{p.type, p.value});
    }

    // Runs a prepared statement without result rows; true on success.
    bool step(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }

    bool transaction(const std::function<void()>& fn, bool atomic) {
        const bool joined = depth > 0;
        if (joined || !step(begin.get())) {
            if (!joined) {
                logError("begin", "*");
                if (atomic) return false;
            }
            // Already inside one, or the store cannot start one: each write commits on its own.
            ++depth;
            struct Leave {
                int& d;
                ~Leave() { --d; }
            } leave{depth};
            fn();
            return joined;
        }
        ++depth;
        try {
            retryPending();
            fn();
        } catch (...) {
            --depth;
            rollback(false);
            throw;
        }
        --depth;
        if (!step(commit.get())) {
            logError("commit", "*");
            rollback(faultOfTheMoment());
            return false;
        }
        for (const auto& [key, p] : txWrites) pending.erase(key);
        txWrites.clear();
        wrote();
        return true;
    }

    // A write, with the ones that failed before committed together with it.
    void store(const std::string& key, const char* type, Value value) {
        if (!pending.empty() && depth == 0) {
            transaction([&] { set(key, type, std::move(value)); }, false);
            return;
        }
        set(key, type, std::move(value));
    }

    void storeDelete(const std::string& key) {
        if (!pending.empty() && depth == 0) {
            transaction([&] { remove1(key); }, false);
            return;
        }
        remove1(key);
    }

    void logError(const char* op, const std::string& key) const {
        const std::string what = std::string("settings store: ") + op + " of '" + key + "' in '" + path + "' failed: ";
        if (std::string_view(op) == "read") {
            log::error(what + sqlite3_errmsg(db));
            return;
        }
        // A full disk fails every write of a game: the first says why, the rest are counted.
        ++faults.count;
        faults.message = sqlite3_errmsg(db);
        faults.diskFull = (sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL;
        if (++failingRun == 1) log::error(what + faults.message + "; the next failures are counted, not logged");
    }

    // A write went through: a run of failures, if any, is over.
    void wrote() {
        if (failingRun == 0) return;
        log::warn("settings store '" + path + "': writes succeed again after " + std::to_string(failingRun) +
                  " that failed");
        failingRun = 0;
    }

    mutable WriteFaults faults;
    mutable uint64_t failingRun = 0;  // failures since the last write that went through
};

bool SettingsStore::transaction(const std::function<void()>& fn, bool atomic) { return impl_->transaction(fn, atomic); }

bool SettingsStore::checkpoint() {
    if (impl_->depth > 0) return false;
    if (!impl_->pending.empty()) transaction([] {});
    if (sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK)
        return true;
    impl_->logError("checkpoint", "*");
    return false;
}

const SettingsStore::WriteFaults& SettingsStore::writeFaults() const { return impl_->faults; }
size_t SettingsStore::unsaved() const { return impl_->pending.size(); }

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::~SettingsStore() {
    // A last try for what a full disk held back.
    if (impl_ && !impl_->pending.empty() && impl_->depth == 0) impl_->transaction([] {}, false);
}

std::unique_ptr<SettingsStore> SettingsStore::openOrThrow(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

namespace {

struct Setting {
    std::string key, type;
    sqlite3_value* value;  // owned: sqlite3_value_dup
};

// Every row of a damaged store that SQLite still hands out, up to the first it cannot read.
std::vector<Setting> salvage(const std::string& path) {
    std::vector<Setting> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                if (!k || !t) continue;
                const std::string type = t;
                if (type != "int" && type != "float" && type != "string") continue;
                out.push_back({k, type, sqlite3_value_dup(sqlite3_column_value(s, 2))});
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

std::string stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

namespace {

namespace fs = std::filesystem;

void removeWithJournal(const std::string& file) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file + suffix, ignored);
}

// The names a recovery gives: the old store goes aside as "<path>.unreadable-<stamp>", its rebuild is
// made as "<path>.recovering-<stamp>.tmp" and renamed to "<path>.recovering-<stamp>" once whole.
constexpr std::string_view kAside = ".unreadable";
constexpr std::string_view kRebuilt = ".recovering";

std::string sibling(const std::string& path, std::string_view tag, const std::string& stampPart) {
    const fs::path p(path);
    return (p.parent_path() / (p.filename().string() + std::string(tag) + stampPart)).string();
}

// "-YYYYMMDD-HHMMSS" with an optional "-n", as stamp() and its count make them.
bool isStampPart(std::string_view s) {
    const auto digits = [&](size_t from, size_t n) {
        if (s.size() < from + n) return false;
        for (size_t i = from; i < from + n; ++i)
            if (s[i] < '0' || s[i] > '9') return false;
        return true;
    };
    if (s.size() < 16 || s[0] != '-' || s[9] != '-' || !digits(1, 8) || !digits(10, 6)) return false;
    return s.size() == 16 || (s[16] == '-' && s.size() > 17 && digits(17, s.size() - 17));
}

// What recoveries left beside path: the stamp parts of whole rebuilds (oldest first), and every
// file of theirs (whole or not, with journals). Throws when the folder cannot be listed.
struct Leftovers {
    std::vector<std::string> wholeStamps, files;
};
Leftovers leftovers(const std::string& path) {
    Leftovers out;
    const fs::path p(path);
    const std::string prefix = p.filename().string() + std::string(kRebuilt);
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        out.files.push_back(sibling(path, kRebuilt, name.substr(prefix.size())));
        if (isStampPart(std::string_view(name).substr(prefix.size())))
            out.wholeStamps.push_back(name.substr(prefix.size()));
    }
    if (ec) throw std::runtime_error("settings store '" + path + "': cannot list its folder: " + ec.message());
    std::sort(out.wholeStamps.begin(), out.wholeStamps.end());
    return out;
}

// Moves the journal files of `from` (if any) beside `to`; false when one is there and cannot move.
bool moveJournal(const std::string& from, const std::string& to) {
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ec;
        if (!fs::exists(from + suffix, ec)) continue;
        fs::rename(from + suffix, to + suffix, ec);
        if (ec) return false;
    }
    return true;
}

}  // namespace

// A recovery builds the new store beside the old one, under a name that carries the name the old
// one goes aside as, and moves it in only when whole. So a kill at any point leaves the old store
// under the name read (and the recovery is done again), or the whole new one beside the old one's
// journal (and the recovery is finished: the journal follows the old store first, since SQLite would
// replay it into whatever file comes to bear its name).
std::unique_ptr<SettingsStore> SettingsStore::recoverOrThrow(const std::string& path, std::string* report) {
    std::error_code probe;
    if (!fs::exists(path, probe)) {
        const Leftovers left = leftovers(path);
        if (!left.wholeStamps.empty()) {
            const std::string& stampPart = left.wholeStamps.back();  // the newest
            const std::string whole = sibling(path, kRebuilt, stampPart), aside = sibling(path, kAside, stampPart);
            std::error_code ec;
            if (!moveJournal(path, aside) || (fs::rename(whole, path, ec), ec))
                throw std::runtime_error("settings store '" + path + "': cannot finish the recovery cut short at '" +
                                         whole + "'");
            log::warn("settings store '" + path + "': finished a recovery that was cut short; the old store is '" +
                      aside + "'");
        }
    }
    std::string why;
    try {
        auto store = openOrThrow(path);
        try {
            for (const std::string& f : leftovers(path).files) removeWithJournal(f);  // stale: the store reads
        } catch (const std::exception&) {
        }
        return store;
    } catch (const OpenFailure& e) {
        if (!fileAtFault(e.code)) throw;
        why = e.what();
    }
    std::vector<Setting> kept = salvage(path);
    struct Free {
        std::vector<Setting>& s;
        ~Free() {
            for (const Setting& st : s) sqlite3_value_free(st.value);
        }
    } freeKept{kept};
    for (const std::string& f : leftovers(path).files) removeWithJournal(f);  // what a recovery cut short left

    std::string stampPart = "-" + stamp();
    std::error_code ec;
    for (int n = 2; fs::exists(sibling(path, kAside, stampPart), ec); ++n)
        stampPart = "-" + stamp() + "-" + std::to_string(n);
    const std::string aside = sibling(path, kAside, stampPart), rebuilt = sibling(path, kRebuilt, stampPart);
    const std::string building = rebuilt + ".tmp";
    size_t restored = 0;
    try {
        auto fresh = openOrThrow(building);
        const bool committed = fresh->transaction(
            [&] {
                for (const Setting& st : kept) {
                    auto bind = [&st](sqlite3_stmt* s, int i) { sqlite3_bind_value(s, i, st.value); };
                    if (fresh->impl_->write(fresh->impl_->upsert.get(), st.key, st.type.c_str(), bind)) ++restored;
                }
            },
            true);
        if (!committed) throw std::runtime_error("the settings that still read were not committed");
        fresh.reset();  // closed: its journal is folded in
        if (fs::exists(building + "-wal", ec)) throw std::runtime_error("its journal was not folded in at close");
        fs::rename(building, rebuilt, ec);
        if (ec) throw std::runtime_error(ec.message());
    } catch (const std::exception& e) {
        // No new store can be made here: the old one stays as it was, for a later start to try again.
        removeWithJournal(building);
        removeWithJournal(rebuilt);
        throw std::runtime_error("settings store '" + path + "' cannot be read (" + why +
                                 ") and no new one can be made: " + e.what());
    }
    // Never write over a store we cannot read: it goes aside with its journal, whole.
    fs::rename(path, aside, ec);
    if (ec) {
        removeWithJournal(rebuilt);
        throw std::runtime_error("settings store '" + path + "' cannot be read (" + why +
                                 ") nor set aside: " + ec.message());
    }
    if (!moveJournal(path, aside) || (fs::rename(rebuilt, path, ec), ec))
        throw std::runtime_error("settings store '" + path + "': cannot move the recovered store '" + rebuilt +
                                 "' into place");
    auto store = openOrThrow(path);
    const std::string text = "settings store '" + path + "' could not be read (" + why + "); kept as '" + aside +
                             "', " + std::to_string(restored) + " settings brought back" +
                             (restored == 0 ? ": a first start" : "");
    if (report) *report = text;
    log::warn(text);
    return store;
}

Result<std::unique_ptr<SettingsStore>> SettingsStore::openFile(const std::string& path) {
    try {
        return openOrThrow(path);
    } catch (const std::runtime_error& e) {
        return Failure{e.what()};
    }
}

Result<std::unique_ptr<SettingsStore>> SettingsStore::openOrRecover(const std::string& path, std::string* report) {
    try {
        return recoverOrThrow(path, report);
    } catch (const std::runtime_error& e) {
        return Failure{e.what()};
    }
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
    auto impl = std::make_unique<Impl>();
    impl->path = ":memory:";
    impl->open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

int32_t SettingsStore::getInt(const std::string& key, int32_t def) const { return impl_->get(key, "int", def); }

float SettingsStore::getFloat(const std::string& key, float def) const { return impl_->get(key, "float", def); }

std::string SettingsStore::getString(const std::string& key, const std::string& def) const {
    return impl_->get(key, "string", def);
}

void SettingsStore::setInt(const std::string& key, int32_t v) { impl_->store(key, "int", int64_t{v}); }

// A float widens to double exactly, so it reads back bit for bit.
void SettingsStore::setFloat(const std::string& key, float v) { impl_->store(key, "float", double{v}); }

void SettingsStore::setString(const std::string& key, const std::string& v) { impl_->store(key, "string", v); }

bool SettingsStore::hasKey(const std::string& key) const { return !impl_->lookup(key).type.empty(); }

void SettingsStore::deleteKey(const std::string& key) { impl_->storeDelete(key); }

void SettingsStore::deleteAll() { impl_->removeAll_(); }

}  // namespace engine
