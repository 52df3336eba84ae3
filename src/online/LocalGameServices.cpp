/*
 * Plays the part of a remote game service on top of a SQLite store. A request takes its sign-in
 * state, and for reports and screens also activation, at the moment of the call, then hands a
 * lambda to later; the lambda does the store work and reports through the callback. So activate
 * and signIn have to come first, and sign-in must have finished before a report is made. The
 * overlays are built from the same store, which Store wraps with one prepared statement per query.
 */
#include "online/LocalGameServices.h"

#include <sqlite3.h>

#include <filesystem>
#include <sstream>

#include "common/Config.h"
#include "common/GameContext.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"
#include "engine/scene/Scene.h"
#include "i18n/Idioma.h"
#include "online/GPSID.h"
#include "online/GameServicesScreen.h"

namespace {

// Runs at every open, so each statement must leave existing tables and their rows alone. The
// primary keys are what the upserts below conflict on.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, percent REAL NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT PRIMARY KEY, best INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS saved_games(name TEXT PRIMARY KEY, data BLOB NOT NULL, description TEXT NOT NULL,"
    " played_seconds REAL NOT NULL, cover BLOB NOT NULL);";

// Marks an open overlay's root object, so that the next showScreen can find and remove it.
constexpr const char* kOverlayTag = "GameServicesScreen";

// An achievement id paired with the translation tag of its name.
struct Catalogue {
    std::string id;
    const char* tag;
};

// The order here is the order of the rows on the achievements screen, and an id missing here is
// refused by reportProgress.
std::vector<Catalogue> catalogue() {
    return {{GPSID::achievement_responde_correctamente_5_preguntas(), "achievement_level_5"},
            {GPSID::achievement_responde_correctamente_10_preguntas(), "achievement_level_10"},
            {GPSID::achievement_responde_correctamente_15_preguntas(), "achievement_level_15"},
            {GPSID::achievement_responde_correctamente_20_preguntas(), "achievement_level_20"},
            {GPSID::achievement_lumetto(), "achievement_level_21"}};
}

bool isAchievement(const std::string& id) {
    for (auto& c : catalogue())
        if (c.id == id) return true;
    return false;
}

bool isLeaderboard(const std::string& id) { return id == GPSID::leaderboard_lumetto_tiempo(); }

// Stream formatting keeps log lines short: 100.0 gives "100", where std::to_string would give
// "100.000000".
std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

// The player's records. A file that cannot be opened is left alone and the run goes on in memory.
struct LocalGameServices::Store {
    sqlite3* db = nullptr;
    std::string path;

    explicit Store(const std::string& dataPath) {
        if (!dataPath.empty()) {
            std::error_code ec;
            // The error code overload does not throw; a folder that could not be made shows up as
            // a failed open just below.
            std::filesystem::create_directories(dataPath, ec);
            path = (std::filesystem::path(dataPath) / kFileName).string();
            if (open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return;
            engine::log::error("game services: keeping achievements and scores in memory for this run");
        }
        path = ":memory:";
        open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
    }
    ~Store() { sqlite3_close(db); }

    std::string lastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    bool open(const std::string& file, int flags) {
        // The constructor may call open twice; closing a null handle does nothing.
        sqlite3_close(db);
        db = nullptr;
        // The first statements that read the file: a corrupt or foreign file fails here.
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) == SQLITE_OK &&
            sqlite3_busy_timeout(db, 2000) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        // The message belongs to the connection, so it is copied before the close. SQLite can hand
        // back a handle even when opening fails, which is why the close is needed on this path.
        std::string err = lastError();
        sqlite3_close(db);
        db = nullptr;
        engine::log::error("game services: cannot use " + file + ": " + err);
        return false;
    }

    // One statement with its parameters bound by `bind`; `row` sees each result row.
    template <class Bind, class Row>
    bool run(const char* sql, Bind bind, Row row) const {
        // True means the statement ran to its end, not that it found or changed a row; a caller
        // that cares must look at what its row callback received.
        if (!db) return false;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            engine::log::error(std::string("game services: ") + sql + ": " + lastError());
            return false;
        }
        bind(s);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
        // Finalized before the result is checked, so the statement is released on success and
        // failure alike.
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            engine::log::error("game services: " + path + ": " + lastError());
            return false;
        }
        return true;
    }
    template <class Bind>
    bool run(const char* sql, Bind bind) const {
        return run(sql, bind, [](sqlite3_stmt*) {});
    }

    static void text(sqlite3_stmt* s, int i, const std::string& t) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive the
        // binding. The explicit length keeps any zero bytes inside it.
        sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
    }
    static void blob(sqlite3_stmt* s, int i, const std::vector<uint8_t>& b) {
        sqlite3_bind_blob(s, i, b.data(), int(b.size()), SQLITE_TRANSIENT);
    }
    static std::string columnText(sqlite3_stmt* s, int i) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        // The size is asked for after the text, as sqlite3_column_text may convert the value and
        // change its length. A NULL column gives an empty string.
        return std::string(p ? p : "", size_t(sqlite3_column_bytes(s, i)));
    }
    static std::vector<uint8_t> columnBlob(sqlite3_stmt* s, int i) {
        auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, i));
        // SQLite returns a null pointer for an empty blob; with a size of 0 the range is empty and
        // so is the vector.
        return std::vector<uint8_t>(p, p + sqlite3_column_bytes(s, i));
    }

    // The value column of the row of `key`, if there is one.
    template <class Read>
    auto lookup(const char* sql, const std::string& key, Read read) const -> std::optional<decltype(read(nullptr))> {
        // read(nullptr) stands only inside decltype and is not executed; it names the type. The
        // value stays empty both when no row matches and when the query fails, so callers cannot
        // tell these apart.
        std::optional<decltype(read(nullptr))> v;
        run(
            sql, [&](sqlite3_stmt* s) { text(s, 1, key); }, [&](sqlite3_stmt* s) { v = read(s); });
        return v;
    }
    template <class Bind>
    bool store(const char* sql, const std::string& key, Bind bindValue) {
        // Fixes the parameter order for the upserts: the key is ?1 and bindValue receives index 2
        // for the value.
        return run(sql, [&](sqlite3_stmt* s) {
            text(s, 1, key);
            bindValue(s, 2);
        });
    }

    // An achievement that was never reported counts as 0 percent.
    double percent(const std::string& id) const {
        return lookup("SELECT percent FROM achievements WHERE id = ?1", id,
                      [](sqlite3_stmt* s) { return sqlite3_column_double(s, 0); })
            .value_or(0.0);
    }
    std::optional<int64_t> best(const std::string& leaderboard) const {
        return lookup("SELECT best FROM scores WHERE leaderboard = ?1", leaderboard,
                      [](sqlite3_stmt* s) { return int64_t(sqlite3_column_int64(s, 0)); });
    }

    // Progress and scores never go back, as on a remote service.
    bool raise(const std::string& id, double percent) {
        // A first report inserts the value as it is; later ones keep the larger. With 40 stored, a
        // report of 25 leaves 40 and still returns true.
        return store(
            "INSERT INTO achievements(id, percent) VALUES(?1, ?2) "
            "ON CONFLICT(id) DO UPDATE SET percent = max(percent, excluded.percent)",
            id, [&](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, percent); });
    }
    bool submit(const std::string& leaderboard, int64_t score) {
        // Higher is better: with a best of 120, a score of 90 leaves 120 and counts as a success.
        return store(
            "INSERT INTO scores(leaderboard, best) VALUES(?1, ?2) "
            "ON CONFLICT(leaderboard) DO UPDATE SET best = max(best, excluded.best)",
            leaderboard, [&](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, score); });
    }

    // The saved game `name`, created empty when absent.
    std::optional<engine::SavedGame> openSave(const std::string& name) {
        // OR IGNORE leaves an existing save untouched, so the SELECT below reads either the old
        // row or the new empty one.
        if (!run("INSERT OR IGNORE INTO saved_games(name, data, description, played_seconds, cover) "
                 "VALUES(?1, x'', '', 0, x'')",
                 [&](sqlite3_stmt* s) { text(s, 1, name); }))
            return std::nullopt;
        std::optional<engine::SavedGame> g;
        run(
            "SELECT description, played_seconds FROM saved_games WHERE name = ?1",
            [&](sqlite3_stmt* s) { text(s, 1, name); },
            [&](sqlite3_stmt* s) {
                // The last value marks the game as open, which readSavedGame and commitSavedGame
                // require.
                g = engine::SavedGame{name, columnText(s, 0), sqlite3_column_double(s, 1), true};
            });
        return g;
    }

    // The most recently created saved game, if any.
    std::optional<std::string> latest() {
        std::optional<std::string> name;
        // A commit updates the row in place and keeps its rowid, so writing to an older save does
        // not make it the latest.
        run(
            "SELECT name FROM saved_games ORDER BY rowid DESC LIMIT 1", [](sqlite3_stmt*) {},
            [&](sqlite3_stmt* s) { name = columnText(s, 0); });
        return name;
    }

    std::optional<std::vector<uint8_t>> data(const std::string& name) const {
        return lookup("SELECT data FROM saved_games WHERE name = ?1", name,
                      [](sqlite3_stmt* s) { return columnBlob(s, 0); });
    }

    // Changes g itself before the write, so it carries the new description and time even when the
    // UPDATE fails. An unknown name updates no row and still returns true; commitSavedGame
    // therefore checks for the row first.
    bool commit(engine::SavedGame& g, const engine::SavedGameChanges& c, const std::vector<uint8_t>& bytes) {
        if (c.setDescription) g.description = c.description;
        if (c.setPlayedTime) g.playedTimeSeconds = c.playedTimeSeconds;
        // Data, description and time are always written, with g supplying the old values for what
        // did not change; a change without a cover keeps the stored one.
        return run(
            "UPDATE saved_games SET data = ?2, description = ?3, played_seconds = ?4, "
            "cover = CASE WHEN length(?5) > 0 THEN ?5 ELSE cover END WHERE name = ?1",
            [&](sqlite3_stmt* s) {
                text(s, 1, g.name);
                blob(s, 2, bytes);
                text(s, 3, g.description);
                sqlite3_bind_double(s, 4, g.playedTimeSeconds);
                blob(s, 5, c.coverPng);
            });
    }
};

LocalGameServices::LocalGameServices(const std::string& dataPath) : store_(std::make_unique<Store>(dataPath)) {}

// Defined here because unique_ptr needs the complete Store to delete it, and the header only
// declares that type.
LocalGameServices::~LocalGameServices() = default;

void LocalGameServices::debugLog(const std::string& line) const {
    if (debugLogging_) engine::log::info("game services: " + line);
}

// Activation is tested before sign-in, so the log names the first missing step. Callers run this
// outside their lambda, which fixes the answer at the time of the request.
bool LocalGameServices::canDeliver(const std::string& what) const {
    if (!activated_) {
        debugLog("not active, dropped " + what);
        return false;
    }
    if (!signedIn_) {
        debugLog("not signed in, dropped " + what);
        return false;
    }
    return true;
}

void LocalGameServices::activate() {
    activated_ = true;
    debugLog("active as the social service");
}

void LocalGameServices::signIn(Done done) {
    // Setting and activation are read now and copied into the lambda: a signIn made before
    // activate fails even if activate has been called by the time the lambda runs.
    const std::string setting = Config::getString("gameServicesSignIn");
    const bool active = activated_;
    later([this, done = std::move(done), setting, active] {
        bool ok = false;
        if (!active)
            engine::log::warn("game services: sign-in failed: the client is not active");
        else if (setting == "cancel")
            engine::log::info("game services: sign-in cancelled by the player");
        else if (setting == "fail")
            engine::log::warn("game services: sign-in failed");
        else
            ok = true;
        // Only success touches the flag; a failed attempt does not sign out a player who is
        // already signed in.
        if (ok) {
            signedIn_ = true;
            debugLog("signed in as " + localPlayerName());
        }
        if (done) done(ok);
    });
}

// The callback gets false when the report was dropped, the id is not in the catalogue or the write
// failed, and true even when the stored percentage was already higher.
void LocalGameServices::reportProgress(const std::string& id, double percent, Done done) {
    const std::string what = "reportProgress " + id + " " + number(percent);
    const bool deliver = canDeliver(what);
    later([this, id, percent, done = std::move(done), deliver, what] {
        bool ok = false;
        if (deliver && !isAchievement(id))
            debugLog("no achievement " + id + ", dropped " + what);
        else if (deliver)
            ok = store_->raise(id, percent);
        if (done) done(ok);
    });
}

// Follows reportProgress, with the one known leaderboard in place of the catalogue.
void LocalGameServices::reportScore(int64_t score, const std::string& id, Done done) {
    const std::string what = "reportScore " + id + " " + std::to_string(score);
    const bool deliver = canDeliver(what);
    later([this, id, score, done = std::move(done), deliver, what] {
        bool ok = false;
        if (deliver && !isLeaderboard(id))
            debugLog("no leaderboard " + id + ", dropped " + what);
        else if (deliver)
            ok = store_->submit(id, score);
        if (done) done(ok);
    });
}

// Writes nothing and answers false in each case; the id and the steps serve only the log line.
void LocalGameServices::incrementAchievement(const std::string& id, int32_t steps, Done done) {
    const std::string what = "increment " + id + " " + std::to_string(steps);
    const bool deliver = canDeliver(what);
    later([this, done = std::move(done), deliver, what] {
        // The game's achievements all unlock at once; none counts steps.
        if (deliver) debugLog("not an incremental achievement, dropped " + what);
        if (done) done(false);
    });
}

std::vector<LocalGameServices::Achievement> LocalGameServices::achievements() const {
    std::vector<Achievement> out;
    // Partial progress is stored but shows as locked: 99.5 is locked, 100 is unlocked. A failed
    // read counts as 0 and so as locked too.
    for (auto& c : catalogue()) out.push_back({c.id, c.tag, store_->percent(c.id) >= 100.0});
    return out;
}

std::optional<int64_t> LocalGameServices::bestScore(const std::string& id) const { return store_->best(id); }

// Without a running scene there is nothing to draw on, and the request ends silently.
void LocalGameServices::showScreen(const std::string& templateName) {
    if (!GameContext::has() || !GameContext::get().scene()) return;
    engine::SceneContext& eng = GameContext::get();
    // One screen at a time: a second press while one is open shows the new one in its place.
    for (engine::GameObject* open : eng.scene()->findWithTag(kOverlayTag)) eng.destroy(open);
    engine::GameObject* top = eng.instantiate(templateName);
    // The component may sit below the template's root, hence the search through the children; the
    // root is what gets tagged and destroyed.
    auto* screen = top ? top->getComponentInChildren<GameServicesScreen>() : nullptr;
    if (!screen) {
        engine::log::error("game services: the template " + templateName + " has no GameServicesScreen");
        if (top) eng.destroy(top);
        return;
    }
    top->setTag(kOverlayTag);
    std::vector<GameServicesScreen::Row> rows;
    if (templateName == "CanvasAchievements") {
        for (auto& a : achievements()) rows.push_back({"", Idioma::getText(a.tag), "", a.unlocked});
    } else {
        auto best = bestScore(GPSID::leaderboard_lumetto_tiempo());
        // A best of 120 gives the row "1", "Player", "120" in the achieved colours; with no score
        // the rank is empty, the value is "-" and the row uses the locked colours.
        rows.push_back({best ? "1" : "", localPlayerName(), best ? std::to_string(*best) : "-", best.has_value()});
    }
    screen->setRows(rows);
}

// With a single known leaderboard, the general request and the one by id open the same screen.
void LocalGameServices::showLeaderboards() {
    const bool deliver = canDeliver("showLeaderboards");
    later([this, deliver] {
        if (deliver) showScreen("CanvasLeaderboard");
    });
}

void LocalGameServices::showLeaderboard(const std::string& id) {
    const bool deliver = canDeliver("showLeaderboard " + id);
    later([this, deliver, id] {
        if (!deliver) return;
        // An unknown id must stop here, because showScreen takes no id and would show the known
        // leaderboard instead.
        if (!isLeaderboard(id)) {
            debugLog("no leaderboard " + id + ", nothing to show");
            return;
        }
        showScreen("CanvasLeaderboard");
    });
}

void LocalGameServices::showAchievements() {
    const bool deliver = canDeliver("showAchievements");
    later([this, deliver] {
        if (deliver) showScreen("CanvasAchievements");
    });
}

// Needs sign-in but not activation. Without a callback nothing happens, so no empty save is
// created either; on failure the callback receives a game that has just the name filled in.
void LocalGameServices::openSavedGame(const std::string& name, SavedGameDone done) {
    const bool signedIn = signedIn_;
    later([this, name, done = std::move(done), signedIn] {
        if (!done) return;
        engine::SavedGame closed;
        closed.name = name;
        if (!signedIn) return done(engine::SavedGameStatus::NotSignedIn, closed);
        auto g = store_->openSave(name);
        if (!g) return done(engine::SavedGameStatus::InternalError, closed);
        done(engine::SavedGameStatus::Success, *g);
    });
}

// No screen to pick from on the desktop: the player asks for a new save when one may be created,
// else takes the latest save; with none, the screen is closed.
void LocalGameServices::showSelectSavedGameUI(const std::string& title, uint32_t maxDisplayed, bool allowCreate,
                                              bool allowDelete, SelectDone done) {
    const bool signedIn = signedIn_;
    debugLog("showSelectSavedGameUI " + title);
    later([this, allowCreate, done = std::move(done), signedIn] {
        if (!done) return;
        engine::SavedGame g;
        if (!signedIn) return done(engine::SelectUIStatus::NotSignedIn, g);
        // Permission to create wins even when saves exist: the selection succeeds with a game
        // whose name is not filled in here, and nothing is written to the store.
        if (allowCreate) return done(engine::SelectUIStatus::SavedGameSelected, g);
        auto name = store_->latest();
        if (!name) return done(engine::SelectUIStatus::UserClosedUI, g);
        g.name = *name;
        done(engine::SelectUIStatus::SavedGameSelected, g);
    });
}

// A game that was not opened gives InternalError; a missing row, or a query that fails, gives
// NotFound.
void LocalGameServices::readSavedGame(const engine::SavedGame& game, SavedDataDone done) {
    const bool signedIn = signedIn_;
    later([this, game, done = std::move(done), signedIn] {
        if (!done) return;
        if (!signedIn) return done(engine::SavedGameStatus::NotSignedIn, {});
        if (!game.isOpen) return done(engine::SavedGameStatus::InternalError, {});
        auto bytes = store_->data(game.name);
        if (!bytes) return done(engine::SavedGameStatus::NotFound, {});
        done(engine::SavedGameStatus::Success, *bytes);
    });
}

// Unlike opening and reading, the commit is carried out even without a callback. It works on a
// copy, so the caller's game stays as it was and the updated one arrives through the callback.
void LocalGameServices::commitSavedGame(const engine::SavedGame& game, const engine::SavedGameChanges& changes,
                                        std::vector<uint8_t> data, SavedGameDone done) {
    const bool signedIn = signedIn_;
    later([this, game, changes, data = std::move(data), done = std::move(done), signedIn] {
        engine::SavedGame g = game;
        engine::SavedGameStatus st = engine::SavedGameStatus::Success;
        if (!signedIn)
            st = engine::SavedGameStatus::NotSignedIn;
        else if (!g.isOpen || !store_->data(g.name))
            st = engine::SavedGameStatus::NotFound;
        else if (!store_->commit(g, changes, data))
            st = engine::SavedGameStatus::InternalError;
        if (done) done(st, g);
    });
}
