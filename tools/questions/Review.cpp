// Checks across a language's cells and across languages: the numbers of an answer, the shapes a cell
// repeats, and the give-away warnings an editor read and accepted.
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "QuestionSource.h"
#include "engine/core/Utf8.h"
#include "game/StringUtil.h"

namespace {

// Compares the numbers in the answers of two languages, measures how often a cell, meaning one
// topic at one difficulty, repeats a question shape, and filters the warning list through the
// accepted file. The number and shape checks only append to the list they are given. applyAccepted
// replaces the warning list, so it has to run after the checks whose warnings it should drop; run
// earlier, it would report their accepted lines as stale.
std::string idText(int id) { return "id " + std::to_string(id); }

// A regnal or ordinal number in Roman letters ("Louis XIV", "World War I"). C, D and M are left out:
// "D.C." and "DC" are no numbers.
int roman(const std::string& t) {
    // The first group takes the tens, the second the units, and either may be empty. The pattern
    // therefore fits an empty string too, which the separate empty test turns away.
    static const std::regex valid("^(XC|XL|L?X{0,3})(IX|IV|V?I{0,3})$");
    if (t.empty() || !std::regex_match(t, valid)) return 0;
    auto value = [](char c) { return c == 'I' ? 1 : c == 'V' ? 5 : c == 'X' ? 10 : 50; };
    int v = 0;
    // A letter before a larger one is subtracted: XIV gives 10 - 1 + 5 = 14.
    for (size_t i = 0; i < t.size(); ++i) {
        const int x = value(t[i]);
        v += (i + 1 < t.size() && value(t[i + 1]) > x) ? -x : x;
    }
    return v;
}

// The name is what the warning prints. The pattern is searched for anywhere in the question, so
// only one that begins with ^ is tied to its start.
struct Shape {
    const char* name;
    std::regex pattern;
};

// The shapes a cell must not lean on, recognised in the reference language; every language asks the
// same question under the same id.
const std::vector<Shape>& shapes() {
    static const auto icase = std::regex::ECMAScript | std::regex::icase;
    static const std::vector<Shape> list{
        {"capital of", std::regex("\\bcapital\\b", icase)},
        {"who wrote",
         std::regex("^(who (wrote|is the author|authored|composed)|which (author|writer|poet|novelist|composer)\\b)",
                    icase)},
        {"who painted",
         std::regex("^(who (painted|sculpted|drew|designed)|which (artist|painter|sculptor|architect)\\b)", icase)},
        {"which year", std::regex("\\b(which|what) year\\b", icase)},
        {"which country", std::regex("\\b(which|what) (country|nation)\\b", icase)},
    };
    return list;
}

}  // namespace

// One pass fills two buffers, a run of digits and a possible Roman numeral, and each is emptied
// into the result when a character ends it.
std::vector<std::string> QuestionSource::numbers(std::string_view text) {
    std::vector<std::string> out;
    std::string digits, word;
    auto flushWord = [&] {
        if (const int r = roman(word)) out.push_back(std::to_string(r));
        word.clear();
    };
    const std::vector<char32_t> cps = engine::utf8::decode(text);
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (c >= U'\u0E50' && c <= U'\u0E59') c = U'0' + (c - U'\u0E50');  // Thai digits
        if (c >= U'0' && c <= U'9') {
            digits += char(c);
            continue;
        }
        // Group and decimal marks between digits differ by language: "1,000", "1 000", "3,14".
        const bool mark =
            c == U',' || c == U'.' || c == U' ' || c == U'\u00A0' || c == U'\u202F' || c == U'\'' || c == U'\u2019';
        // A mark is skipped only when a digit follows: "1,000" and "1 000" both give 1000 and
        // "3,14" gives 314, while the full stop after "1914." ends the number.
        if (!digits.empty() && mark && i + 1 < cps.size() && cps[i + 1] >= U'0' && cps[i + 1] <= U'9') continue;
        if (!digits.empty()) {
            // Leading zeros go, so "007" gives 7, and a run of nothing but zeros gives 0.
            const size_t nz = digits.find_first_not_of('0');
            out.push_back(nz == std::string::npos ? "0" : digits.substr(nz));
            digits.clear();
        }
        if (c >= U'A' && c <= U'Z')
            word += char(c);
        else if ((c >= U'a' && c <= U'z') || c > 0x7f)
            word += 'a';  // a lower-case or other letter makes the word no numeral
        else
            flushWord();
    }
    // A text can end inside a number or a numeral, so both buffers are emptied once more.
    if (!digits.empty()) {
        const size_t nz = digits.find_first_not_of('0');
        out.push_back(nz == std::string::npos ? "0" : digits.substr(nz));
    }
    flushWord();
    // This sorts as text, with 10 before 9, which is enough because checkNumbers only tests two
    // lists for equality. Repeated numbers stay in the list.
    std::sort(out.begin(), out.end());
    return out;
}

void QuestionSource::checkNumbers(const Language& reference, const Language& other, std::vector<Problem>& problems) {
    std::map<int, const Row*> ref;
    // The map points into the rows of reference, and emplace keeps the first row when an id occurs
    // twice.
    for (const Row& r : reference.rows) ref.emplace(r.id, &r);
    for (const Row& r : other.rows) {
        auto it = ref.find(r.id);
        if (it == ref.end()) continue;
        const Row& e = *it->second;
        const std::pair<const char*, std::pair<const std::string*, const std::string*>> answers[] = {
            {"right", {&e.right, &r.right}}, {"wrong", {&e.wrong, &r.wrong}}};
        for (const auto& [name, texts] : answers) {
            // "Three" against "3 สี" is a way of writing, not a fault: only numbers on both sides compare.
            const auto a = numbers(*texts.first), b = numbers(*texts.second);
            if (a.empty() || b.empty() || a == b) continue;
            problems.push_back({other.file, r.line,
                                idText(r.id) + ": the " + name + " answer '" + *texts.second +
                                    "' does not hold the numbers of '" + *texts.first + "' in " + reference.file +
                                    " line " + std::to_string(e.line)});
        }
    }
}

void QuestionSource::checkShapes(const Language& reference, std::vector<Problem>& warnings) {
    std::map<std::pair<std::string, int>, int> cell;
    std::map<std::pair<std::pair<std::string, int>, size_t>, int> count;
    for (const Row& r : reference.rows) {
        const auto key = std::make_pair(r.topic, r.difficulty);
        ++cell[key];
        // A question can count towards several shapes, but only once towards each.
        for (size_t s = 0; s < shapes().size(); ++s)
            if (std::regex_search(r.question, shapes()[s].pattern)) ++count[{key, s}];
    }
    for (const auto& [key, n] : count) {
        const int total = cell[key.first];
        // Whole-number arithmetic keeps the limit exact: 5 of 20 gives 500 against 500 and passes,
        // 6 of 20 gives 600 and warns.
        if (n * 100 <= total * kShapeLimitPercent) continue;
        warnings.push_back({reference.file, 0,
                            "warning: " + key.first.first + ", difficulty " + std::to_string(key.first.second) + ": " +
                                std::to_string(n) + " of " + std::to_string(total) + " questions ask '" +
                                shapes()[key.second].name + "' (at most " + std::to_string(kShapeLimitPercent) +
                                "% of a cell)"});
    }
}

void QuestionSource::applyAccepted(const std::string& file, const std::string& text, std::vector<Problem>& problems,
                                   std::vector<Problem>& warnings) {
    std::map<std::pair<std::string, int>, int> accepted;  // (language file, id) -> line
    const auto lines = StringUtil::split(text, '\n');
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string l = lines[n];
        if (!l.empty() && l.back() == '\r') l.pop_back();
        // The trim test comes first, so l[0] is read only from a line that has text.
        if (engine::utf8::trim(l).empty() || l[0] == '#') continue;
        const auto f = StringUtil::split(l, '\t');
        const int line = int(n) + 1;
        int id = 0;
        // Turning the id back into text rejects what atoi would let through, such as "12x" or
        // "012". A tab inside the reason makes a fourth field and fails as well.
        if (f.size() != 3 || f[0].size() != 2 || (id = std::atoi(f[1].c_str())) <= 0 || std::to_string(id) != f[1] ||
            engine::utf8::trim(f[2]).empty()) {
            problems.push_back({file, line, "expected: language code, id and the reason, separated by tabs"});
            continue;
        }
        // The key has the form of a warning's file and id: "en" becomes "en.tsv". For a repeated
        // entry the first line number stays.
        accepted.emplace(std::make_pair(f[0] + ".tsv", id), line);
    }
    std::set<std::pair<std::string, int>> used;
    std::vector<Problem> kept;
    for (Problem& w : warnings) {
        int id = 0;
        // One accepted line drops every warning of that id in that file, for instance both a
        // shared word and a length warning.
        if (std::sscanf(w.message.c_str(), "warning: id %d:", &id) == 1 && accepted.count({w.file, id})) {
            used.insert({w.file, id});
            continue;
        }
        kept.push_back(std::move(w));
    }
    // What was never used is stale. It goes to the warnings and not the problems, so alone it
    // fails only a strict run.
    for (const auto& [key, line] : accepted)
        if (!used.count(key))
            kept.push_back({file, line,
                            "warning: " + key.first + " " + idText(key.second) +
                                " is accepted, but it has no warning any more: remove the line"});
    warnings = std::move(kept);
}
