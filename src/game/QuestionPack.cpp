/*
 * Builds a question pack in memory and writes it out as a zip archive. writeArchive takes its
 * bytes from databaseBytes, which creates the table, inserts the rows in one transaction, adds the
 * index and serialises the result. The question and the right answer go in enciphered under the
 * key derived from StringUtil's pass phrase and salt; the topic and the wrong answer stay plain. A
 * failed SQLite step or archive write ends in a std::runtime_error.
 */
#include "game/QuestionPack.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

#include "engine/io/Crypto.h"
#include "engine/io/Zip.h"
#include "game/PKCSKeyGenerator.h"
#include "game/StringUtil.h"

namespace {

// Owns the connection, so a throw halfway through closes it too. Statements must be finalised
// before it goes, as sqlite3_close refuses a connection that still has open ones.
struct Db {
    sqlite3* db = nullptr;
    ~Db() { sqlite3_close(db); }
    void exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            // The message belongs to SQLite, so it is copied before it is freed and the throw uses
            // the copy.
            std::string why = msg ? msg : "unknown error";
            sqlite3_free(msg);
            throw std::runtime_error("question pack: " + why);
        }
    }
    // Reads the connection's latest error, so call it before any other SQLite call on the same
    // connection.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("question pack: " + what + ": " + sqlite3_errmsg(db));
    }
};

constexpr const char* kSchema =
    "CREATE TABLE preguntes ("
    " id INTEGER PRIMARY KEY,"
    " tema TEXT NOT NULL,"
    " tematrivial INTEGER NOT NULL,"
    " dificultat INTEGER NOT NULL,"
    " pregunta TEXT NOT NULL,"
    " solucio TEXT NOT NULL,"
    " resposta1 TEXT NOT NULL);";
// The draw filters on these three and orders at random: the index spares it a full scan.
constexpr const char* kIndex = "CREATE INDEX preguntes_draw ON preguntes (tematrivial, dificultat, tema);";

}  // namespace

std::string QuestionPack::encipher(const std::string& plain) {
    // Pass phrase, salt and both numbers must match those in StringUtil::DecryptUsernamePassword,
    // or the game cannot read the text back.
    PKCSKeyGenerator generator(StringUtil::userNou, StringUtil::cipherSalt(), 20, 1);
    return engine::crypto::base64Encode(generator.Encryptor().transformFinalBlock({plain.begin(), plain.end()}));
}

std::vector<uint8_t> QuestionPack::databaseBytes(const std::vector<Question>& questions) {
    Db d;
    if (sqlite3_open(":memory:", &d.db) != SQLITE_OK) d.fail("cannot open a database in memory");
    d.exec(kSchema);
    d.exec("BEGIN;");
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(d.db,
                           "INSERT INTO preguntes (id, tema, tematrivial, dificultat, pregunta, solucio, resposta1)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?);",
                           -1, &raw, nullptr) != SQLITE_OK)
        d.fail("cannot prepare the insert");
    // Declared after d and so destroyed before it: on a throw the statement is finalised first and
    // the connection can close.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> insert(raw, sqlite3_finalize);

    // Every text is enciphered under the same key and IV, so one derivation serves the whole pack.
    PKCSKeyGenerator generator(StringUtil::userNou, StringUtil::cipherSalt(), 20, 1);
    const auto encryptor = generator.Encryptor();
    auto seal = [&](const std::string& plain) {
        return engine::crypto::base64Encode(encryptor.transformFinalBlock({plain.begin(), plain.end()}));
    };
    for (const Question& q : questions) {
        const std::string pregunta = seal(q.pregunta), solucio = seal(q.solucio);
        // A statement that has been stepped must be reset before it can be bound again. Reset
        // keeps the old bindings, but all seven are replaced below.
        sqlite3_reset(insert.get());
        sqlite3_bind_int(insert.get(), 1, q.id);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text; -1 means it reads up to the
        // terminating zero.
        sqlite3_bind_text(insert.get(), 2, q.tema.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert.get(), 3, q.tematrivial);
        sqlite3_bind_int(insert.get(), 4, q.dificultat);
        sqlite3_bind_text(insert.get(), 5, pregunta.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 6, solucio.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 7, q.resposta1.c_str(), -1, SQLITE_TRANSIENT);
        // A repeated id breaks the primary key and ends here, so one duplicate fails the whole
        // pack.
        if (sqlite3_step(insert.get()) != SQLITE_DONE) d.fail("cannot insert question " + std::to_string(q.id));
    }
    insert.reset();
    d.exec("COMMIT;");
    // Built after the rows are in, so the inserts don't have to maintain it one by one.
    d.exec(kIndex);

    sqlite3_int64 size = 0;
    // With flags 0 SQLite returns a copy it allocated itself, which the caller must release with
    // sqlite3_free.
    unsigned char* data = sqlite3_serialize(d.db, "main", &size, 0);
    if (!data) d.fail("cannot serialise the database");
    std::vector<uint8_t> bytes(data, data + size);
    sqlite3_free(data);
    return bytes;
}

void QuestionPack::writeArchive(const std::string& zipPath, const std::string& entryName,
                                const std::vector<Question>& questions) {
    // The bytes are built before writeZip is entered, so a database that fails leaves zipPath
    // untouched.
    if (auto written = engine::writeZip(zipPath, {{entryName, databaseBytes(questions)}}); !written)
        throw std::runtime_error("question pack: cannot write '" + zipPath + "': " + written.error());
}
