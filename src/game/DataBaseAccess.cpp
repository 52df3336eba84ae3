#include "game/DataBaseAccess.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>

#include "common/GameContext.h"
#include "common/Logs.h"
#include "common/Platform.h"
#include "common/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Utf8.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Package.h"
#include "engine/io/Zip.h"
#include "engine/platform/Services.h"
#include "game/FreshQuestions.h"
#include "game/GamePref.h"
#include "game/preguntes.h"
#include "i18n/Idioma.h"
#include "shell/AppParams.h"

namespace fs = std::filesystem;

namespace {

// Created on first use and shared by every draw; reset() replaces the state through the returned
// reference, so rnd() hands out the new sequence from then on.
std::mt19937& topicSource() {
    static std::mt19937 g = engine::random::makeGenerator();
    return g;
}

std::string dataFolder() {
    const std::string& folder = GameContext::get().services().dataPath;
    // An empty folder would put the database at the file system's root.
    if (folder.empty()) throw std::runtime_error("no private storage folder for the question database");
    return folder;
}

// The reference points into the row, so the row has to outlive it.
const DataBaseAccess::Value& column(const DataBaseAccess::Row& row, const std::string& name) {
    auto it = row.find(name);
    if (it == row.end()) throw std::runtime_error("no column '" + name + "' in table " + DataBaseAccess::TAULA);
    return it->second;
}

// NULL reads as empty text, while a number throws instead of being converted.
std::string readText(const DataBaseAccess::Row& row, const std::string& name) {
    const auto& v = column(row, name);
    if (std::holds_alternative<std::monostate>(v)) return "";
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    throw std::runtime_error("column '" + name + "' is not text");
}

// A null pointer is how the caller says that the column held something other than an integer, so
// both failures are reported here with the column's name.
int32_t int32Of(const int64_t* v, const std::string& name) {
    if (!v) throw std::runtime_error("column '" + name + "' is not an integer");
    if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        throw std::runtime_error("column '" + name + "' is out of range: " + std::to_string(*v));
    return static_cast<int32_t>(*v);
}

void removeIfPresent(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

}  // namespace

// --- Connection ---

DataBaseAccess::Connection::Connection(const std::string& path) : path_(path) {
    // Read-only without the create flag: a missing file is an error here, not a new empty
    // database.
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // SQLite usually hands back a handle even when opening fails, and the destructor does not
        // run for a constructor that throws, so it is closed here, after its message has been
        // copied.
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open question database '" + path + "': " + why);
    }
}

DataBaseAccess::Connection::~Connection() {
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    // Finalizing null, when row() was never called, does nothing.
    sqlite3_finalize(byId_);
    sqlite3_close(db_);
}

bool DataBaseAccess::Connection::fileAtFault(int extendedCode) {
    switch (extendedCode & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_ERROR:  // on a fixed query: no such table or column
            return true;
        case SQLITE_IOERR:
            return extendedCode == SQLITE_IOERR_SHORT_READ;  // the file ends early
        default:
            return false;
    }
}

void DataBaseAccess::Connection::fail(int rc) const {
    // Both paths out of here throw, so callers need no return after it. The message is copied
    // first because a later call on the connection may replace it.
    const std::string why = std::string("query failed: ") + sqlite3_errmsg(db_);
    int code = sqlite3_extended_errcode(db_);
    // The connection's extended code is used only if it belongs to the same primary error as rc;
    // otherwise rc is the one to trust.
    if ((code & 0xff) != (rc & 0xff)) code = rc;
    if (fileAtFault(code)) throw Unreadable(why);
    throw std::runtime_error(why);
}

namespace {

DataBaseAccess::Row readRow(sqlite3_stmt* stmt) {
    DataBaseAccess::Row row;
    for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i) {
        DataBaseAccess::Value v;
        switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                v = static_cast<int64_t>(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                v = sqlite3_column_double(stmt, i);
                break;
            case SQLITE_NULL:
                break;
            default: {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                v = std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
            }
        }
        row.emplace(sqlite3_column_name(stmt, i), std::move(v));
    }
    return row;
}

// Finalizes on every way out, including a throw from fail(), which has read the error message by
// then.
struct Finalize {
    sqlite3_stmt* s;
    ~Finalize() { sqlite3_finalize(s); }
};

// The size the file's header gives (pages times page size), or 0 when the header is not SQLite's.
uint64_t headerSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[100] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return 0;
    // The length is given explicitly so that the zero byte ending the 16-byte signature is
    // compared too.
    if (std::string(reinterpret_cast<char*>(h), 16) != std::string("SQLite format 3\0", 16)) return 0;
    // Header numbers are big-endian. Bytes 0x10 0x00 give 16 << 8 | 0 = 4096, and with a page
    // count of 3 the result is 12288 bytes. A page size of 65536 does not fit in two bytes and is
    // stored as 1.
    const uint32_t pageSize = h[16] << 8 | h[17];
    const uint64_t pages = uint64_t(h[28]) << 24 | h[29] << 16 | h[30] << 8 | h[31];
    return (pageSize == 1 ? 65536 : pageSize) * pages;
}

}  // namespace

std::vector<DataBaseAccess::Row> DataBaseAccess::Connection::query(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr); rc != SQLITE_OK) fail(rc);
    Finalize guard{stmt};
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) rows.push_back(readRow(stmt));
    // The loop also stops on an error, so anything but SQLITE_DONE means an incomplete result,
    // which is dropped by the throw.
    if (rc != SQLITE_DONE) fail(rc);
    return rows;
}

// Reads the first column alone, as integers, which spares building a map for each row when a
// condition matches many questions.
std::vector<int64_t> DataBaseAccess::Connection::ids(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr); rc != SQLITE_OK) fail(rc);
    Finalize guard{stmt};
    std::vector<int64_t> out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) out.push_back(sqlite3_column_int64(stmt, 0));
    if (rc != SQLITE_DONE) fail(rc);
    return out;
}

std::optional<DataBaseAccess::QuestionRow> DataBaseAccess::Connection::row(int64_t rowid) {
    if (!byId_) {
        // Only the columns the draw reads: a missing one fails here, as a broken file.
        const std::string sql = "select solucio, dificultat, pregunta, resposta1 from " + TAULA + " where rowid = ?1";
        if (int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &byId_, nullptr);
            rc != SQLITE_OK)
            fail(rc);
    }
    struct Reset {
        sqlite3_stmt* s;
        ~Reset() { sqlite3_reset(s); }
    } reset{byId_};
    sqlite3_bind_int64(byId_, 1, rowid);
    const int rc = sqlite3_step(byId_);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail(rc);
    // The same checks as for a row read by name: text or NULL for the texts, a 32-bit integer for the level.
    const auto text = [this](int i, const char* name) {
        switch (sqlite3_column_type(byId_, i)) {
            case SQLITE_NULL:
                return std::string();
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                throw std::runtime_error(std::string("column '") + name + "' is not text");
            default: {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(byId_, i));
                return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(byId_, i)));
            }
        }
    };
    QuestionRow q;
    q.solucio = text(0, "solucio");
    const bool whole = sqlite3_column_type(byId_, 1) == SQLITE_INTEGER;  // asked before any conversion
    const int64_t level = sqlite3_column_int64(byId_, 1);
    q.dificultat = int32Of(whole ? &level : nullptr, "dificultat");
    q.pregunta = text(2, "pregunta");
    q.resposta1 = text(3, "resposta1");
    return q;
}

void DataBaseAccess::Connection::check() {
    std::error_code ec;
    const uint64_t size = fs::file_size(path_, ec);
    const uint64_t expected = headerSize(path_);
    if (ec || expected == 0) throw Unreadable("'" + path_ + "' is not an SQLite database");
    if (size < expected)
        throw Unreadable("'" + path_ + "' is cut short: " + std::to_string(size) + " of " + std::to_string(expected) +
                         " bytes");
    const auto verdict = query("PRAGMA quick_check");
    if (verdict.empty() || readText(verdict.front(), "quick_check") != "ok")
        throw Unreadable("'" + path_ + "' fails its integrity check" +
                         (verdict.empty() ? "" : ": " + readText(verdict.front(), "quick_check")));
    std::vector<std::string> missing = {"tema", "tematrivial", "dificultat", "pregunta", "solucio", "resposta1"};
    for (const Row& c : query("PRAGMA table_info(" + TAULA + ")")) std::erase(missing, readText(c, "name"));
    if (!missing.empty())
        throw Unreadable("'" + path_ + "' has no table " + TAULA + " with a column " + missing.front());
    if (query("select 1 from " + TAULA + " limit 1").empty()) throw Unreadable("'" + path_ + "' holds no question");
}

void DataBaseAccess::Connection::holdRead() {
    // One read transaction for the connection's life: each draw then skips taking the file lock,
    // looking for a hot journal and rereading the header. Nothing writes the installed file; a new
    // install replaces it by a rename, and the draw reopens it.
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    // BEGIN alone takes no lock; the read transaction starts with the first read, so this query is
    // run for that effect and its result is dropped.
    ids("select count(*) from sqlite_master");
}

// --- names and paths ---

std::string DataBaseAccess::getName() { return engine::utf8::toUpper(Idioma::getIdioma()); }
std::string DataBaseAccess::getDBName() { return getName() + ".rar"; }
std::string DataBaseAccess::getDBNameZip() { return getName() + ".zip"; }
std::string DataBaseAccess::getDBInstallPath() { return GameContext::get().services().dataPath + "/" + getDBName(); }
std::string DataBaseAccess::getDBInstallPathZip() {
    return GameContext::get().services().dataPath + "/" + getDBNameZip();
}
std::string DataBaseAccess::getDBEditorPathZip() {
    return GameContext::get().services().packagePath + "/assets/" + getDBNameZip();
}

// --- stored lines and flags ---

namespace {
// The current lines when the store could not take them (a full disk): the game goes on with them.
std::optional<std::pair<std::string, std::string>>& unsavedLines() {
    static std::optional<std::pair<std::string, std::string>> lines;
    return lines;
}
}  // namespace

std::string DataBaseAccess::getPreguntaActual() {
    return unsavedLines() ? unsavedLines()->first : Prefs::getString(QUESTION, "");
}
std::string DataBaseAccess::getPreguntaActual2() {
    return unsavedLines() ? unsavedLines()->second : Prefs::getString(QUESTION2, "");
}
void DataBaseAccess::savePreguntaActual(const std::string& pregunta, const std::function<void()>& alsoWrite) {
    const std::string previous = getPreguntaActual();
    // One commit for both lines: the pair never shows the new line twice, and a draw pays one write.
    Prefs::transaction([&] {
        savePreguntaActual2(previous);
        Prefs::setString(QUESTION, pregunta);
        if (alsoWrite) alsoWrite();
    });
    if (Prefs::getString(QUESTION, "") == pregunta && Prefs::getString(QUESTION2, "") == previous)
        unsavedLines().reset();
    else
        unsavedLines() = std::pair{pregunta, previous};  // the store said why; told to the player once
}
void DataBaseAccess::savePreguntaActual2(const std::string& pregunta) { Prefs::setString(QUESTION2, pregunta); }

// The stored value is inverted: 0 or unset means a deletion is still due. saveDeleteDBB(true)
// stores 1, after which this returns false, so the deletion happens once until the value is set
// back to 0.
bool DataBaseAccess::isDeleteBDD() { return Prefs::getInt(AppParams::deleteDBB, 0) == 0; }
void DataBaseAccess::saveDeleteDBB(bool isDelete) { Prefs::setInt(AppParams::deleteDBB, isDelete ? 1 : 0); }

void DataBaseAccess::clearRespostes(int nivell) {
    // Answers are remembered through one climb and forgotten at level 1. GetQuestion calls this
    // before each draw, so at level 1 the list is empty and the first draw is always accepted.
    if (nivell <= 1) respostes.clear();
}

void DataBaseAccess::reset() {
    respostes.clear();
    installFailure.clear();
    lastRowId = 0;
    acceptedDraws_ = 0;
    unsavedLines().reset();
    topicSource() = engine::random::makeGenerator();
    closePack();
}

std::mt19937& DataBaseAccess::rnd() { return topicSource(); }

// --- the query ---

std::string DataBaseAccess::getQuery(int nivell, int tema) {
    std::string where = " where " + getDificultatWhere(nivell) + " AND tema != ''";
    // A topic outside 1 to 10 adds no condition, so questions of every topic match.
    if (tema >= 1 && tema <= 10) where += " AND tematrivial = " + std::to_string(getTemaBDD(tema));
    // GetQuestion cuts this text at " from " and " ORDER BY RANDOM()" to build its id query, so
    // both pieces must keep this exact spelling.
    return "select * from " + TAULA + where + " ORDER BY RANDOM() LIMIT 1;";
}

// --- install ---

namespace {

// Goes through dataFolder(), so it throws when there is no storage folder, unlike
// getDBInstallPath().
std::string installPathOf(const std::string& name) { return dataFolder() + "/" + name + ".rar"; }

// Flushes a file to the disk before it is renamed into place.
void syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    // Flushing is best effort: a file that cannot be opened is left to the rename, which reports
    // its own errors.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Moves the database out of an extraction folder to its install path in one step, so that a kill
// during the install never leaves a partial file under the name the draw reads.
void moveIntoPlace(const std::string& staging, const std::string& name, const std::string& dbPath) {
    const std::string extracted = staging + "/" + name + ".rar";
    // Two codes, so that a failed probe is not reported as a failed rename.
    std::error_code probe, ec;
    if (fs::is_regular_file(extracted, probe)) {
        syncFile(extracted);
        fs::rename(extracted, dbPath, ec);
    }
    std::error_code ignored;
    // Removed before the error is thrown, so a failed rename leaves no extraction folder behind.
    fs::remove_all(staging, ignored);
    if (ec) throw std::runtime_error("cannot install '" + dbPath + "': " + ec.message());
}

}  // namespace

namespace {

// What tells one installed file from another: inode, size and modification time; all 0 when absent.
DataBaseAccess::FileStamp fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {uint64_t(st.st_ino), int64_t(st.st_size), int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
}

}  // namespace

struct OpenPack {
    std::string path;                 // the installed file
    std::string language;             // the language it serves
    std::string name;                 // the pack's: the language's, or English's when none is shipped for it
    DataBaseAccess::FileStamp stamp;  // when opened
    std::unique_ptr<DataBaseAccess::Connection> connection;
    // The row ids matching each band and topic condition, read on the first draw that needs them.
    std::map<std::string, std::vector<int64_t>> ids;
    std::string freshChecked;  // the pack whose question set the fresh-questions record was checked against
};

OpenPack& DataBaseAccess::openPack() {
    static OpenPack pack;
    return pack;
}

void DataBaseAccess::closePack() {
    OpenPack& p = openPack();
    // Language, name and stamp may stay as they are, since they are read only after the connection
    // is found to be set.
    p.connection.reset();
    p.ids.clear();
    p.path.clear();
}

void DataBaseAccess::deleteDB() {
    if (!isDeleteBDD()) return;
    try {
        // Called for its exception alone: without a storage folder, nothing may be removed.
        dataFolder();
        closePack();
        fs::remove(getDBInstallPath());
        // Reached also when there was no file, because remove does not treat that as an error. If
        // it throws, the stored value stays and the next call tries again.
        saveDeleteDBB(true);
    } catch (const std::exception& e) {
        Logs::error(e.what());
    }
}

std::string DataBaseAccess::getPackName() {
    const std::string name = getName();
    if (name == "EN") return name;
    std::error_code ec;
    const std::string folder = GameContext::get().services().dataPath;
    if (!folder.empty() && fs::exists(folder + "/" + name + ".rar", ec)) return name;
    bool shipped = false;
    if (Platform::isOSEditor() || Platform::isWINEditor()) {
        shipped = fs::exists(getDBEditorPathZip(), ec);
    } else {
        auto pkg = engine::Package::open(GameContext::get().services().packagePath);
        // A package that cannot be read says nothing about the language: the install reports it.
        shipped = !pkg || pkg->has("assets/" + getDBNameZip());
    }
    if (shipped) return name;
    engine::log::warn("no question pack for language code '" + Idioma::getIdioma() +
                      "'; questions come from the English pack");
    return "EN";
}

void DataBaseAccess::installDB(const std::string& name) {
    const std::string folder = dataFolder();
    const std::string dbPath = installPathOf(name);
    std::error_code probe;
    const fs::file_status st = fs::symlink_status(dbPath, probe);
    if (fs::is_regular_file(st)) return;
    if (fs::exists(st)) {
        // A folder, socket or other non-file where the database goes: moved aside, installed again.
        const std::string aside = dbPath + ".unreadable";
        std::error_code ec;
        fs::remove_all(aside, ec);
        fs::rename(dbPath, aside, ec);
        if (ec) throw std::runtime_error("'" + dbPath + "' is not a file and cannot be moved aside: " + ec.message());
        engine::log::warn("question database: '" + dbPath + "' was not a file; moved aside as '" + aside +
                          "' and installed again");
    }
    const std::string staging = folder + "/.install-" + name;
    std::error_code ignored;
    fs::remove_all(staging, ignored);  // what a killed install left

    if (Platform::isOSEditor() || Platform::isWINEditor()) {
        auto result =
            engine::extractAll(GameContext::get().services().packagePath + "/assets/" + name + ".zip", staging);
        if (!result) {
            fs::remove_all(staging, ignored);
            throw std::runtime_error(result.error());
        }
        moveIntoPlace(staging, name, dbPath);
        return;
    }

    engine::log::info("Database not in Persistent path");
    auto& eng = GameContext::get();
    const std::string zipPath = folder + "/" + name + ".zip";
    auto response = eng.http().getBlocking("jar:file://" + eng.services().packagePath + "!/assets/" + name + ".zip");
    if (!response.ok()) {
        engine::log::error(response.error);
    } else {
        std::ofstream out(zipPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(response.body.data()),
                  static_cast<std::streamsize>(response.body.size()));
        out.close();
        if (!out) {
            removeIfPresent(zipPath);
            throw std::runtime_error("cannot write '" + zipPath + "'");
        }
    }
    engine::log::info("Database written");
    auto result = engine::extractAll(zipPath, staging);
    removeIfPresent(zipPath);
    if (!result) {
        fs::remove_all(staging, ignored);
        throw std::runtime_error(result.error());
    }
    moveIntoPlace(staging, name, dbPath);
}

std::unique_ptr<DataBaseAccess::Connection> DataBaseAccess::getConnection() {
    deleteDB();
    std::string name;
    try {
        name = getPackName();
    } catch (const std::exception& e) {
        installFailure = e.what();
        Logs::error("question pack: " + installFailure);
        return std::make_unique<Connection>(getDBInstallPath());
    }
    return connect(name);
}

std::unique_ptr<DataBaseAccess::Connection> DataBaseAccess::connect(const std::string& name) {
    std::string path;
    try {
        path = installPathOf(name);
        installDB(name);
        installFailure.clear();
    } catch (const std::exception& e) {
        // The game screen shows it, with a retry, in place of a question.
        installFailure = e.what();
        Logs::error("question pack '" + name + "' cannot be installed: " + installFailure);
    }
    if (path.empty()) path = getDBInstallPath();
    return std::make_unique<Connection>(path);
}

// --- the draw ---

namespace {

// The file the pack's connection reads, as the file system sees it now; a file replaced or removed
// behind the open connection is read afresh.
bool samePackFile(const OpenPack& p, const std::string& path) {
    // Costs one stat per draw, and a vanished file gives the all-zero stamp, which differs from
    // the one taken when it was opened.
    if (!p.connection || p.path != path) return false;
    return fileStamp(path) == p.stamp;
}

// Sets an unreadable database aside under a name the draw never reads, so the next install writes
// a whole one; the last one set aside is kept for a look.
void setAside(const std::string& path, const std::string& why) {
    std::error_code ec;
    fs::rename(path, path + ".unreadable", ec);
    // Whether renamed or removed, the path must end up free, or installDB would find the old file
    // and return.
    if (ec) fs::remove(path, ec);
    engine::log::warn("question database: " + why + "; set aside and installed again from the package");
}

}  // namespace

void DataBaseAccess::GetQuestion(int nivell) {
    bool reinstalled = false;
    std::set<int64_t> tried;  // rows of this draw whose right answer this game has shown already
    for (int draw = 1;; ++draw) {
        clearRespostes(nivell);
        std::string solucio;
        std::string path;
        std::string packName;
        int64_t rowid = 0;
        int drawnTema = 0;
        try {
            deleteDB();
            OpenPack& pack = openPack();
            const std::string language = getName();
            std::string name = language;
            if (pack.connection && pack.language == language) {
                path = pack.path;
                name = pack.name;
            } else {
                try {
                    name = getPackName();
                    path = installPathOf(name);
                } catch (const std::exception&) {
                    path = getDBInstallPath();
                }
            }
            if (!samePackFile(pack, path)) {
                closePack();
                auto connection = connect(name);
                connection->check();
                connection->holdRead();
                pack.stamp = fileStamp(path);
                pack.path = path;
                pack.language = language;
                pack.name = name;
                pack.connection = std::move(connection);
                pack.freshChecked.clear();
            }
            int tema = GamePref::getGameMode();
            if (tema == GamePref::TEMA_ALL) tema = std::uniform_int_distribution<int>(1, 6)(rnd());
            const std::string query = getQuery(nivell, tema);
            Logs::info(query);

            // The same rows as the query above, each as likely: an id drawn uniformly from those
            // that match, then that one row read.
            std::string where = query.substr(0, query.find(" ORDER BY RANDOM()"));
            auto found = pack.ids.find(where);
            if (found == pack.ids.end())
                found =
                    pack.ids.emplace(where, pack.connection->ids("select rowid" + where.substr(where.find(" from "))))
                        .first;
            const std::vector<int64_t>& ids = found->second;
            if (ids.empty()) throw std::runtime_error("no question matches: " + query);
            const bool fixed = nivell >= 1 && size_t(nivell) <= fixedIds.size();
            // With fresh questions on, the ones this installation has been asked least come first; the
            // daily ladder's fixed questions count as asked all the same.
            if (FreshQuestions::enabled() && pack.freshChecked != pack.name) {
                FreshQuestions::usePack(pack.name, pack.connection->ids("select rowid from " + TAULA));
                pack.freshChecked = pack.name;
            }
            rowid = fixed                       ? fixedIds[size_t(nivell) - 1]
                    : FreshQuestions::enabled() ? FreshQuestions::pick(pack.name, ids, tried, rnd())
                                                : ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rnd())];
            packName = pack.name;
            auto row = pack.connection->row(rowid);
            drawnTema = tema;
            if (!row) throw std::runtime_error("no question matches: " + query);
            solucio = row->solucio;
            preguntes record(row->dificultat, std::move(row->pregunta), row->solucio, std::move(row->resposta1));
            record.shufleQuestion();
            // A draw that is kept counts as asked in the same commit as its lines.
            const bool keeps = std::find(respostes.begin(), respostes.end(), solucio) == respostes.end();
            savePreguntaActual(record.shufledQuestion(), [&] {
                if (keeps && FreshQuestions::enabled()) FreshQuestions::markAsked(packName, rowid);
            });
        } catch (const Unreadable& e) {
            closePack();
            if (reinstalled) {
                Logs::error(e.what());
                return;
            }
            // One reinstall and one more try; a pack that is broken in the package itself stops here.
            reinstalled = true;
            setAside(path, e.what());
            --draw;
            continue;
        } catch (const std::exception& e) {
            Logs::error(e.what());
            return;
        }
        if (std::find(respostes.begin(), respostes.end(), solucio) == respostes.end()) {
            respostes.push_back(solucio);
            lastRowId = rowid;
            lastTema = drawnTema;
            ++acceptedDraws_;
            return;
        }
        tried.insert(rowid);
        if (draw >= MAX_DRAWS) {
            engine::log::warn("GetQuestion: every right answer drawn for level " + std::to_string(nivell) +
                              " was asked already; after " + std::to_string(MAX_DRAWS) + " draws the last one is kept");
            return;
        }
    }
}
