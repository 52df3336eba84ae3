#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The question store: one SQLite database per language, installed from the app package on first
// use; one random row per draw for the level's difficulty band and the game's topic.
class DataBaseAccess {
public:
    // A value of a result row: NULL, integer, real or text (blobs read as text).
    using Value = std::variant<std::monostate, int64_t, double, std::string>;
    using Row = std::map<std::string, Value>;

    // SQLite cannot read the file as a question database (not a database, malformed, a table or a
    // column missing): the file is set aside and installed again.
    struct Unreadable : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // What tells one installed file from another: inode, size and modification time.
    struct FileStamp {
        uint64_t inode = 0;
        int64_t size = 0, seconds = 0, nanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };

    // The columns of a question row that a draw reads.
    struct QuestionRow {
        std::string solucio, pregunta, resposta1;
        int32_t dificultat = 0;
    };

    // A read-only connection on one database file; never creates the file.
    class Connection {
    public:
        // Throws std::runtime_error when the file cannot be opened.
        explicit Connection(const std::string& path);
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        // Every result row in order; throws std::runtime_error with SQLite's message on failure
        // (Unreadable when the fault is the file's).
        std::vector<Row> query(const std::string& sql);
        // The first column of every row as an integer.
        std::vector<int64_t> ids(const std::string& sql);
        // The question row with this row id; nullopt when there is none. Throws as query() does,
        // and when a column has the wrong type.
        std::optional<QuestionRow> row(int64_t rowid);
        // Throws Unreadable unless the file is whole and holds the question table with the columns
        // the draw reads and at least one row.
        void check();
        // Keeps a read transaction open until the connection closes.
        void holdRead();
        // Whether an SQLite error is the file's own (damaged, not a database, a table or column
        // missing, cut short): then it is set aside and installed again. A read that failed for a
        // reason of the moment (memory, a lock, the disk) leaves the file where it is.
        static bool fileAtFault(int extendedCode);

    private:
        [[noreturn]] void fail(int rc) const;
        sqlite3* db_ = nullptr;
        sqlite3_stmt* byId_ = nullptr;
        std::string path_;
    };

    static inline const std::string TAULA = "preguntes";
    static inline const std::string QUESTION = "QUESTION_ACTUAL";
    static inline const std::string QUESTION2 = "QUESTION_ACTUAL2";
    // A sound pack leaves at least one new right answer for every level of a game, so the redraw
    // ends long before this.
    static constexpr int MAX_DRAWS = 1000;

    // Stored right answers (enciphered) shown since the first level of this game.
    static inline std::vector<std::string> respostes;
    // Why the last install of the pack failed (a full disk, a broken pack); empty once one succeeds.
    static inline std::string installFailure;
    // Rows chosen ahead for the game now played, level 1 first (the daily ladder); empty for a game
    // drawn at random.
    static inline std::vector<int64_t> fixedIds;
    // The row and the topic (1 to 6) of the last accepted draw, for the statistics; 0 before any.
    static inline int64_t lastRowId = 0;
    static inline int lastTema = 0;

    static void GetQuestion(int nivell);
    // Draws accepted since the process started (or the last reset).
    static uint64_t acceptedDraws() { return acceptedDraws_; }

    static std::string getPreguntaActual();
    static std::string getPreguntaActual2();
    // The current line moves to QUESTION_ACTUAL2 first; alsoWrite's writes join the same commit.
    static void savePreguntaActual(const std::string& pregunta, const std::function<void()>& alsoWrite = {});
    static void savePreguntaActual2(const std::string& pregunta);

    // Installs the database when needed; throws only when the connection cannot be opened.
    static std::unique_ptr<Connection> getConnection();
    // The language whose pack the draw reads: the current one, or English when the package has no
    // pack for it (the stored code is left as it is).
    static std::string getPackName();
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

    // Tests: an empty asked list, a fresh random topic source and no open pack.
    static void reset();
    // Closes the pack the draws keep open, with the row ids held for it.
    static void closePack();

private:
    static void installDB(const std::string& name);
    // Installs the pack of this name when needed and opens it; an install failure is the current line.
    static std::unique_ptr<Connection> connect(const std::string& name);
    static struct OpenPack& openPack();
    static std::mt19937& rnd();
    static inline uint64_t acceptedDraws_ = 0;
};
