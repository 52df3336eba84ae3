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
    static constexpr int kShapeLimitPercent = 25;
    // Give-away warnings an editor read and kept, one "code<TAB>id<TAB>reason" a line.
    static constexpr const char* ACCEPTED = "accepted.txt";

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
    // The numbers of an answer, sorted: digits (Thai ones too) with their group marks dropped, and Roman
    // numerals up to L in capitals. "Louis XIV" and "หลุยส์ที่ 14" both hold 14.
    static std::vector<std::string> numbers(std::string_view text);
    // An answer whose numbers differ from the reference language's for the same id.
    static void checkNumbers(const Language& reference, const Language& other, std::vector<Problem>& problems);
    // A warning for each cell of the reference language where one question shape ("capital of", "who
    // wrote", ...) passes the limit.
    static void checkShapes(const Language& reference, std::vector<Problem>& warnings);
    // Drops the warnings of the ids listed in the accepted file's text; a listed id with no warning is one.
    static void applyAccepted(const std::string& file, const std::string& text, std::vector<Problem>& problems,
                              std::vector<Problem>& warnings);
    // Unicode case folding with the accents of Latin, Greek and Cyrillic letters dropped (NFC), so
    // "Straße" and "STRASSE", "Périclès" and "Pericles" compare equal.
    static std::string fold(std::string_view text);
    // The folded words of a text: runs of letters, marks and digits; Thai split at the dictionary
    // breaks the renderer uses for its lines.
    static std::vector<std::string> words(std::string_view text);

    static void printCounts(const Language& lang, std::ostream& out);
    static std::vector<QuestionPack::Question> packRows(const Language& lang);
};
