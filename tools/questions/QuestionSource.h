#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "game/QuestionPack.h"

// The question sources: one "<code>.tsv" per language, with the same ids in every language.
class QuestionSource {
public:
    static constexpr const char* HEADER = "id\ttopic\tdifficulty\tquestion\tright\twrong";
    static constexpr const char* REFERENCE = "en";
    static constexpr int LEVELS = 21;

    struct Row {
        int line = 0;
        int id = 0;
        std::string topic;
        int difficulty = 0;
        std::string question, right, wrong;  // trimmed
    };
    struct Language {
        std::string code;  // "en"
        std::string file;  // "en.tsv"
        std::vector<Row> rows;
    };
    // line 0: a problem of the whole file.
    struct Problem {
        std::string file;
        int line = 0;
        std::string message;
    };

    static const std::vector<std::string>& topics();
    // The game mode of a topic name (1 to 6), 0 for an unknown name.
    static int topicMode(const std::string& topic);

    // Every "*.tsv" of dir, sorted by code, with the problems of each file and of the set, and the
    // warnings that an editor must read.
    static std::vector<Language> load(const std::string& dir, std::vector<Problem>& problems,
                                      std::vector<Problem>& warnings);
    static Language parse(const std::string& file, const std::string& text, std::vector<Problem>& problems);
    // Ids, topics and difficulties against the reference language.
    static void compare(const Language& reference, const Language& other, std::vector<Problem>& problems);
    // Whether every level of a game still finds a right answer not yet asked, whatever came before.
    static void checkEnough(const Language& lang, std::vector<Problem>& problems);

    // The same question text twice in a language, after trimming and case folding.
    static void checkDuplicates(const Language& lang, std::vector<Problem>& problems);
    // Give-aways by wording and by length; each message starts with "warning: id N:".
    static void checkWording(const Language& lang, std::vector<Problem>& warnings);
    // Unicode case folding (NFC), so "Straße" and "STRASSE" compare equal.
    static std::string fold(std::string_view text);
    // The folded words of a text: runs of letters, marks and digits; Thai split at the dictionary
    // breaks the renderer uses for its lines.
    static std::vector<std::string> words(std::string_view text);

    static void printCounts(const Language& lang, std::ostream& out);
    static std::vector<QuestionPack::Question> packRows(const Language& lang);
};
