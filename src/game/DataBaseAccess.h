#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

// The question store: one SQLite database per language, installed from the app package on first
// use; one random row per draw for the level's difficulty band and the game's topic.
class DataBaseAccess {
public:
    // A value of a result row: NULL, integer, real or text (blobs read as text).
    using Value = std::variant<std::monostate, int64_t, double, std::string>;
    using Row = std::map<std::string, Value>;

    // A read-only connection on one database file; never creates the file.
    class Connection {
    public:
        // Throws std::runtime_error when the file cannot be opened.
        explicit Connection(const std::string& path);
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        // Every result row in order; throws std::runtime_error with SQLite's message on failure.
        std::vector<Row> query(const std::string& sql);

    private:
        sqlite3* db_ = nullptr;
    };

    static inline const std::string TAULA = "preguntes";
    static inline const std::string QUESTION = "QUESTION_ACTUAL";
    static inline const std::string QUESTION2 = "QUESTION_ACTUAL2";
    // A sound pack leaves at least one new right answer for every level of a game, so the redraw
    // ends long before this (see the closing note of the draw).
    static constexpr int MAX_DRAWS = 1000;

    // Stored right answers (enciphered) shown since the first level of this game.
    static inline std::vector<std::string> respostes;

    static void GetQuestion(int nivell);

    static std::string getPreguntaActual();
    static std::string getPreguntaActual2();
    // The current line moves to QUESTION_ACTUAL2 first.
    static void savePreguntaActual(const std::string& pregunta);
    static void savePreguntaActual2(const std::string& pregunta);

    // Installs the database when needed; throws only when the connection cannot be opened.
    static std::unique_ptr<Connection> getConnection();
    static void deleteDB();
    static bool isDeleteBDD();
    static void saveDeleteDBB(bool isDelete);
    static void clearRespostes(int nivell);

    static std::string getDificultatWhere(int id);
    static int getTemaBDD(int tema);
    // The draw's SELECT for a level and a topic (the game mode, 7 already replaced by a topic).
    static std::string getQuery(int nivell, int tema);

    static std::string getName();
    static std::string getDBName();
    static std::string getDBNameZip();
    static std::string getDBInstallPath();
    static std::string getDBInstallPathZip();
    // Where the development editor finds the archive: the unpacked package folder's assets.
    static std::string getDBEditorPathZip();

    // Tests: an empty asked list and a fresh random topic source.
    static void reset();

private:
    static void installDB(const std::string& dbPath);
    static std::mt19937& rnd();
};
