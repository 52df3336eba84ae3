#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes question packs as the draw reads them: an archive holding one SQLite file with the table
// "preguntes", question and right answer enciphered with the build's pass phrase and salt.
class QuestionPack {
public:
    struct Question {
        int id = 0;
        std::string tema;     // the topic's name
        int tematrivial = 0;  // the database's topic number
        int dificultat = 1;
        std::string pregunta;   // plain text; enciphered when written
        std::string solucio;    // plain text; enciphered when written
        std::string resposta1;  // plain text, stored so
    };

    // Base64 of DES-CBC, the reverse of StringUtil::DecryptUsernamePassword.
    static std::string encipher(const std::string& plain);

    // The database file's bytes, with the index the draw's query uses. Throws std::runtime_error.
    static std::vector<uint8_t> databaseBytes(const std::vector<Question>& questions);
    // zipPath holding one entry, entryName, with the database. Throws std::runtime_error.
    static void writeArchive(const std::string& zipPath, const std::string& entryName,
                             const std::vector<Question>& questions);
};
