#include "game/DataBaseAccess.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "common/Logs.h"
#include "common/Platform.h"
#include "common/Prefs.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Utf8.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Zip.h"
#include "game/GamePref.h"
#include "game/preguntes.h"
#include "i18n/Idioma.h"
#include "shell/AppParams.h"

namespace fs = std::filesystem;

namespace {

std::mt19937& topicSource() {
    static std::mt19937 g = engine::random::makeGenerator();
    return g;
}

std::string dataFolder() {
    const std::string& folder = engine::Engine::current().services().dataPath;
    // An empty folder would put the database at the file system's root.
    if (folder.empty()) throw std::runtime_error("no private storage folder for the question database");
    return folder;
}

const DataBaseAccess::Value& column(const DataBaseAccess::Row& row, const std::string& name) {
    auto it = row.find(name);
    if (it == row.end()) throw std::runtime_error("no column '" + name + "' in table " + DataBaseAccess::TAULA);
    return it->second;
}

std::string readText(const DataBaseAccess::Row& row, const std::string& name) {
    const auto& v = column(row, name);
    if (std::holds_alternative<std::monostate>(v)) return "";
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    throw std::runtime_error("column '" + name + "' is not text");
}

int32_t readInt(const DataBaseAccess::Row& row, const std::string& name) {
    const auto* v = std::get_if<int64_t>(&column(row, name));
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

DataBaseAccess::Connection::Connection(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open question database '" + path + "': " + why);
    }
}

DataBaseAccess::Connection::~Connection() { sqlite3_close(db_); }

std::vector<DataBaseAccess::Row> DataBaseAccess::Connection::query(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("query failed: ") + sqlite3_errmsg(db_));
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i) {
            Value v;
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER: v = static_cast<int64_t>(sqlite3_column_int64(stmt, i)); break;
                case SQLITE_FLOAT: v = sqlite3_column_double(stmt, i); break;
                case SQLITE_NULL: break;
                default: {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    v = std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
                }
            }
            row.emplace(sqlite3_column_name(stmt, i), std::move(v));
        }
        rows.push_back(std::move(row));
    }
    std::string why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    if (!why.empty()) throw std::runtime_error("query failed: " + why);
    return rows;
}

// --- names and paths ---

std::string DataBaseAccess::getName() { return engine::utf8::toUpper(Idioma::getIdioma()); }
std::string DataBaseAccess::getDBName() { return getName() + ".rar"; }
std::string DataBaseAccess::getDBNameZip() { return getName() + ".zip"; }
std::string DataBaseAccess::getDBInstallPath() { return engine::Engine::current().services().dataPath + "/" + getDBName(); }
std::string DataBaseAccess::getDBInstallPathZip() {
    return engine::Engine::current().services().dataPath + "/" + getDBNameZip();
}
std::string DataBaseAccess::getDBEditorPathZip() {
    return engine::Engine::current().services().packagePath + "/assets/" + getDBNameZip();
}

// --- stored lines and flags ---

std::string DataBaseAccess::getPreguntaActual() { return Prefs::getString(QUESTION, ""); }
std::string DataBaseAccess::getPreguntaActual2() { return Prefs::getString(QUESTION2, ""); }
void DataBaseAccess::savePreguntaActual(const std::string& pregunta) {
    // One commit for both lines: the pair never shows the new line twice, and a draw pays one write.
    Prefs::transaction([&] {
        savePreguntaActual2(getPreguntaActual());
        Prefs::setString(QUESTION, pregunta);
    });
}
void DataBaseAccess::savePreguntaActual2(const std::string& pregunta) { Prefs::setString(QUESTION2, pregunta); }

bool DataBaseAccess::isDeleteBDD() { return Prefs::getInt(AppParams::deleteDBB, 0) == 0; }
void DataBaseAccess::saveDeleteDBB(bool isDelete) { Prefs::setInt(AppParams::deleteDBB, isDelete ? 1 : 0); }

void DataBaseAccess::clearRespostes(int nivell) {
    if (nivell <= 1) respostes.clear();
}

void DataBaseAccess::reset() {
    respostes.clear();
    topicSource() = engine::random::makeGenerator();
}

std::mt19937& DataBaseAccess::rnd() { return topicSource(); }

// --- the query ---

std::string DataBaseAccess::getDificultatWhere(int id) {
    if (id <= 1) return "dificultat BETWEEN 1 AND 1";
    if (id <= 3) return "dificultat BETWEEN 1 AND 2";
    if (id == 4) return "dificultat BETWEEN 2 AND 2";
    if (id <= 6) return "dificultat BETWEEN 2 AND 3";
    if (id == 7) return "dificultat BETWEEN 3 AND 3";
    if (id <= 9) return "dificultat BETWEEN 3 AND 4";
    if (id == 10) return "dificultat BETWEEN 3 AND 5";
    return "dificultat BETWEEN 1 AND 5";
}

int DataBaseAccess::getTemaBDD(int tema) {
    switch (tema) {
        case GamePref::TEMA_3_HISTORIA: return 4;
        case GamePref::TEMA_4_ENTRETENIMIENTO: return 3;
        case GamePref::TEMA_5_GEOGRAFIA: return 6;
        case GamePref::TEMA_6_ESPORTS: return 5;
        default: return tema;
    }
}

std::string DataBaseAccess::getQuery(int nivell, int tema) {
    std::string where = " where " + getDificultatWhere(nivell) + " AND tema != ''";
    if (tema >= 1 && tema <= 10) where += " AND tematrivial = " + std::to_string(getTemaBDD(tema));
    return "select * from " + TAULA + where + " ORDER BY RANDOM() LIMIT 1;";
}

// --- install ---

void DataBaseAccess::deleteDB() {
    if (!isDeleteBDD()) return;
    try {
        dataFolder();
        fs::remove(getDBInstallPath());
        saveDeleteDBB(true);
    } catch (const std::exception& e) {
        Logs::error(e.what());
    }
}

void DataBaseAccess::installDB(const std::string& dbPath) {
    const std::string folder = dataFolder();
    if (fs::exists(dbPath)) return;

    if (Platform::isOSEditor() || Platform::isWINEditor()) {
        auto result = engine::extractAll(getDBEditorPathZip(), folder);
        if (!result.ok) throw std::runtime_error(result.error);
        return;
    }

    engine::log::info("Database not in Persistent path");
    auto& eng = engine::Engine::current();
    const std::string zipPath = getDBInstallPathZip();
    auto response = eng.http().getBlocking("jar:file://" + eng.services().packagePath + "!/assets/" + getDBNameZip());
    if (!response.ok()) {
        engine::log::error(response.error);
    } else {
        std::ofstream out(zipPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(response.body.data()), static_cast<std::streamsize>(response.body.size()));
        out.close();
        if (!out) {
            removeIfPresent(zipPath);
            throw std::runtime_error("cannot write '" + zipPath + "'");
        }
    }
    engine::log::info("Database written");
    auto result = engine::extractAll(zipPath, folder);
    removeIfPresent(zipPath);
    if (!result.ok) throw std::runtime_error(result.error);
}

std::unique_ptr<DataBaseAccess::Connection> DataBaseAccess::getConnection() {
    deleteDB();
    const std::string path = getDBInstallPath();
    try {
        installDB(path);
    } catch (const std::exception& e) {
        savePreguntaActual(e.what());
    }
    return std::make_unique<Connection>(path);
}

// --- the draw ---

void DataBaseAccess::GetQuestion(int nivell) {
    for (int draw = 1;; ++draw) {
        clearRespostes(nivell);
        std::string solucio;
        try {
            auto connection = getConnection();
            int tema = GamePref::getGameMode();
            if (tema == GamePref::TEMA_ALL) tema = std::uniform_int_distribution<int>(1, 6)(rnd());
            const std::string query = getQuery(nivell, tema);
            Logs::info(query);

            auto rows = connection->query(query);
            if (rows.empty()) throw std::runtime_error("no question matches: " + query);
            const Row& row = rows.front();
            solucio = readText(row, "solucio");
            const int32_t dificultat = readInt(row, "dificultat");
            preguntes record(dificultat, readText(row, "pregunta"), solucio, readText(row, "resposta1"));
            record.shufleQuestion();
            savePreguntaActual(record.shufledQuestion());
        } catch (const std::exception& e) {
            Logs::error(e.what());
            return;
        }
        if (std::find(respostes.begin(), respostes.end(), solucio) == respostes.end()) {
            respostes.push_back(solucio);
            return;
        }
        if (draw >= MAX_DRAWS) {
            engine::log::warn("GetQuestion: every right answer drawn for level " + std::to_string(nivell) +
                              " was asked already; after " + std::to_string(MAX_DRAWS) +
                              " draws the last one is kept");
            return;
        }
    }
}
