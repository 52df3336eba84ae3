#include "QuestionSource.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "engine/core/Utf8.h"
#include "game/DataBaseAccess.h"
#include "game/StringUtil.h"

namespace fs = std::filesystem;

namespace {

// Surrounding white space and a sign are fine; anything else is not a number.
bool parseInt(const std::string& text, int& out) {
    const std::string t = engine::utf8::trim(text);
    if (t.empty()) return false;
    size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i == t.size()) return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
        // Tested after every digit, so v cannot overflow however long the text is. 2147483648 is
        // let through here because it is valid after a minus sign; the check below the loop
        // refuses it without one.
        if (v > 2147483648LL) return false;
    }
    if (t[0] == '-') v = -v;
    if (v > 2147483647LL) return false;
    out = static_cast<int>(v);
    return true;
}

// The difficulties the draw asks for at a level.
std::pair<int, int> band(int level) {
    // The bounds are read out of the game's own query condition, so these checks follow the game
    // when its levels change. "dificultat BETWEEN 1 AND 3" gives {1, 3}; text of another shape
    // leaves the unread bounds at 0.
    int lo = 0, hi = 0;
    std::sscanf(DataBaseAccess::getDificultatWhere(level).c_str(), "dificultat BETWEEN %d AND %d", &lo, &hi);
    return {lo, hi};
}

std::string inQuotes(const std::string& s) { return "'" + s + "'"; }

}  // namespace

// The order is part of the contract: a topic's place in this list, counted from 1, is its mode
// number, from science as 1 to sports as 6.
const std::vector<std::string>& QuestionSource::topics() {
    static const std::vector<std::string> names{"science", "art", "history", "entertainment", "geography", "sports"};
    return names;
}

int QuestionSource::topicMode(const std::string& topic) {
    const auto& t = topics();
    auto it = std::find(t.begin(), t.end(), topic);
    // "art" is at index 1 and gives 2. 0 is kept for an unknown topic, which parse reports.
    return it == t.end() ? 0 : static_cast<int>(it - t.begin()) + 1;
}

// A line with invalid UTF-8, a wrong number of fields or a bad id is reported and dropped. With
// other faults the row is reported but kept, so that its id still takes part in the later checks
// and is not called missing as well. A wrong header ends the parse with no rows.
QuestionSource::Language QuestionSource::parse(const std::string& file, const std::string& content,
                                               std::vector<Problem>& problems) {
    Language lang;
    lang.file = fs::path(file).filename().string();
    lang.code = fs::path(file).stem().string();
    auto problem = [&](int line, std::string message) { problems.push_back({lang.file, line, std::move(message)}); };

    std::string text = content;
    // A byte order mark, which some editors put first, would make the header comparison fail.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    auto lines = StringUtil::split(text, '\n');
    // Files with Windows line ends would otherwise keep a "\r" on the header and on the last
    // field.
    for (auto& l : lines)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    if (lines.empty() || lines[0] != HEADER) {
        problem(1,
                "the first line must be the header: id, topic, difficulty, question, right, wrong, separated by tabs");
        return lang;
    }

    std::map<int, int> lineOfId;
    for (size_t n = 1; n < lines.size(); ++n) {
        const int line = static_cast<int>(n) + 1;
        const std::string& l = lines[n];
        if (l.empty()) continue;
        if (!engine::utf8::isValid(l)) {
            problem(line, "not valid UTF-8");
            continue;
        }
        const auto f = StringUtil::split(l, '\t');
        if (f.size() != 6) {
            problem(line, "expected 6 fields separated by tabs, found " + std::to_string(f.size()) +
                              " (a text may not contain a tab)");
            continue;
        }
        Row row;
        row.line = line;
        if (!parseInt(f[0], row.id) || row.id <= 0) {
            problem(line, "the id " + inQuotes(f[0]) + " is not a positive whole number");
            continue;
        }
        // emplace leaves an existing entry alone, so a third copy of an id is also reported
        // against the line of the first.
        if (auto [it, fresh] = lineOfId.emplace(row.id, line); !fresh)
            problem(line, "id " + std::to_string(row.id) + " is already on line " + std::to_string(it->second));

        row.topic = engine::utf8::trim(f[1]);
        if (topicMode(row.topic) == 0)
            problem(line,
                    "unknown topic " + inQuotes(f[1]) + " (science, art, history, entertainment, geography or sports)");
        if (!parseInt(f[2], row.difficulty) || row.difficulty < 1 || row.difficulty > 5) {
            problem(line, "the difficulty " + inQuotes(f[2]) + " is not a whole number from 1 to 5");
            // 0 marks a faulty difficulty, whether the text was no number or gave one such as 9.
            // printCounts has no column for it.
            row.difficulty = 0;
        }

        const char* names[] = {"question", "right answer", "wrong answer"};
        std::string* texts[] = {&row.question, &row.right, &row.wrong};
        for (int i = 0; i < 3; ++i) {
            *texts[i] = engine::utf8::trim(f[3 + i]);
            if (texts[i]->empty()) problem(line, std::string("the ") + names[i] + " is empty");
            // The game joins the fields of a question line with ";".
            if (texts[i]->find(';') != std::string::npos)
                problem(line, std::string("the ") + names[i] + " contains \";\"");
            if (std::any_of(texts[i]->begin(), texts[i]->end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
                problem(line, std::string("the ") + names[i] + " contains a control character");
        }
        // The buttons show both with a capital first letter.
        if (!row.right.empty() && engine::utf8::upperFirst(row.right) == engine::utf8::upperFirst(row.wrong))
            problem(line, "the right and the wrong answer are the same: " + inQuotes(row.right));
        lang.rows.push_back(std::move(row));
    }
    return lang;
}

void QuestionSource::compare(const Language& reference, const Language& other, std::vector<Problem>& problems) {
    // Holds pointers into reference.rows, which must not change meanwhile. For an id that occurs
    // twice the first row counts.
    std::map<int, const Row*> ref;
    for (const Row& r : reference.rows) ref.emplace(r.id, &r);
    std::set<int> seen;
    for (const Row& r : other.rows) {
        // Noted before the lookup, in a set, so repeated ids do no harm to the search for missing
        // ones below.
        seen.insert(r.id);
        auto it = ref.find(r.id);
        if (it == ref.end()) {
            problems.push_back({other.file, r.line, "id " + std::to_string(r.id) + " is not in " + reference.file});
            continue;
        }
        const Row& e = *it->second;
        if (r.topic != e.topic)
            problems.push_back({other.file, r.line,
                                "id " + std::to_string(r.id) + " has the topic " + inQuotes(r.topic) + ", " +
                                    reference.file + " line " + std::to_string(e.line) + " has " + inQuotes(e.topic)});
        if (r.difficulty != e.difficulty)
            problems.push_back({other.file, r.line,
                                "id " + std::to_string(r.id) + " has the difficulty " + std::to_string(r.difficulty) +
                                    ", " + reference.file + " line " + std::to_string(e.line) + " has " +
                                    std::to_string(e.difficulty)});
    }
    std::vector<const Row*> missing;
    for (const Row& e : reference.rows)
        if (!seen.count(e.id)) missing.push_back(&e);
    if (missing.empty()) return;
    std::ostringstream m;
    m << missing.size() << (missing.size() == 1 ? " id" : " ids") << " of " << reference.file << " missing:";
    // With 12 ids missing, ten are listed, followed by "and 2 more".
    const size_t shown = std::min<size_t>(missing.size(), 10);
    for (size_t i = 0; i < shown; ++i)
        m << " " << missing[i]->id << " (line " << missing[i]->line << ")" << (i + 1 < shown ? "," : "");
    if (missing.size() > shown) m << " and " << missing.size() - shown << " more";
    problems.push_back({other.file, 0, m.str()});
}

// Whatever earlier levels took (each a different right answer, from any topic in mode 7), the
// level must still find one: the largest number of its answers the earlier levels can hold at
// once, a bipartite matching, must stay below its count of answers.
void QuestionSource::checkEnough(const Language& lang, std::vector<Problem>& problems) {
    // Mode 0 takes every topic. The set merges questions that share a right answer, because an
    // answer taken at one level is not available to a later one.
    auto answersIn = [&](int mode, std::pair<int, int> b) {
        std::set<std::string> out;
        for (const Row& r : lang.rows)
            if ((mode == 0 || topicMode(r.topic) == mode) && r.difficulty >= b.first && r.difficulty <= b.second)
                out.insert(r.right);
        return out;
    };
    // One slot more than there are levels, so that a level is its own index; slot 0 stays empty.
    std::vector<std::set<std::string>> anyTopic(LEVELS + 1);
    for (int level = 1; level <= LEVELS; ++level) anyTopic[level] = answersIn(0, band(level));

    for (int mode = 0; mode <= 6; ++mode) {
        for (int level = 1; level <= LEVELS; ++level) {
            const auto b = band(level);
            const auto own = answersIn(mode, b);
            // The earlier levels number level - 1 and take one answer each, so with this many
            // answers one is left whatever they took, and the matching can be skipped.
            if (static_cast<int>(own.size()) >= level) continue;  // more answers than levels before it

            const std::vector<std::string> answers(own.begin(), own.end());
            std::vector<std::vector<int>> reach(level);  // earlier level -> answers it can take
            for (int k = 1; k < level; ++k)
                for (int a = 0; a < static_cast<int>(answers.size()); ++a)
                    if (anyTopic[k].count(answers[a])) reach[k].push_back(a);
            // The level that holds each answer. 0 means free, which works because levels start at
            // 1.
            std::vector<int> holder(answers.size(), 0);
            // Finds an answer for level k, asking a present holder to move to another if need be;
            // tried stops it from going round in circles. Say level 1 can take answers 0 and 1,
            // and level 2 only 0. Level 1 takes 0 first; level 2 then finds it held, level 1 moves
            // to 1, and both are served. If level 3 had just these two answers, it would be
            // reported.
            std::function<bool(int, std::vector<bool>&)> take = [&](int k, std::vector<bool>& tried) {
                for (int a : reach[k]) {
                    if (tried[a]) continue;
                    tried[a] = true;
                    if (holder[a] == 0 || take(holder[a], tried)) {
                        holder[a] = k;
                        return true;
                    }
                }
                return false;
            };
            int held = 0;
            for (int k = 1; k < level; ++k) {
                // Started afresh for each level: the marks belong to one search, and an answer
                // visited in an earlier one may have to change hands now.
                std::vector<bool> tried(answers.size(), false);
                if (take(k, tried)) ++held;
            }
            // held cannot exceed the number of answers, so a smaller value means at least one is
            // always left. With no answers at all, 0 < 0 fails and the level is reported.
            if (held < static_cast<int>(answers.size())) continue;

            std::ostringstream m;
            m << (mode == 0 ? std::string("all topics") : "topic " + topics()[mode - 1]) << ", level " << level
              << " (difficulty " << b.first << " to " << b.second << "): ";
            if (answers.empty())
                m << "no question";
            else
                m << answers.size() << " distinct right answers, and the levels before it can take all of them; a game"
                  << " needs at least " << held + 1;
            problems.push_back({lang.file, 0, m.str()});
            // Leaves only the loop over levels; the next mode is still checked.
            break;  // the later levels of this topic would repeat the story
        }
    }
}

std::vector<QuestionSource::Language> QuestionSource::load(const std::string& dir, std::vector<Problem>& problems,
                                                           std::vector<Problem>& warnings) {
    std::vector<Language> langs;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        problems.push_back({dir, 0, "not a folder"});
        return langs;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".tsv") files.push_back(e.path());
    // A directory is listed in no fixed order; sorting makes the languages and their problems come
    // out the same on each run.
    std::sort(files.begin(), files.end());

    for (const fs::path& p : files) {
        const std::string code = p.stem().string();
        // "EN.tsv" and "english.tsv" are reported and not loaded.
        if (code.size() != 2 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            problems.push_back(
                {p.filename().string(), 0, "the file name must be a two-letter lower-case language code"});
            continue;
        }
        std::ifstream in(p, std::ios::binary);
        std::stringstream buf;
        buf << in.rdbuf();
        if (!in) {
            problems.push_back({p.filename().string(), 0, "cannot read the file"});
            continue;
        }
        langs.push_back(parse(p.string(), buf.str(), problems));
    }

    // The iterator points into langs, so nothing may be added to langs from here on.
    auto ref = std::find_if(langs.begin(), langs.end(), [](const Language& l) { return l.code == REFERENCE; });
    if (ref == langs.end()) {
        problems.push_back({(fs::path(dir) / (std::string(REFERENCE) + ".tsv")).string(), 0,
                            "missing: every language is checked against it"});
        // Without the reference none of the checks below run, not even those on a single language.
        // The parsed languages are still returned, along with the problems parse found.
        return langs;
    }
    for (const Language& l : langs) {
        // Compared by address, so that only the reference itself is spared the comparison; it
        // still goes through the checks that follow.
        if (&l != &*ref) {
            compare(*ref, l, problems);
            checkNumbers(*ref, l, problems);
        }
        checkEnough(l, problems);
        checkDuplicates(l, problems);
        checkWording(l, warnings);
    }
    checkShapes(*ref, warnings);
    // Comes after all the checks, because applyAccepted is handed both lists and has to see them
    // complete. The file is optional: its absence is not a problem.
    const fs::path accepted = fs::path(dir) / ACCEPTED;
    if (fs::exists(accepted, ec)) {
        std::ifstream in(accepted, std::ios::binary);
        std::stringstream buf;
        buf << in.rdbuf();
        if (!in)
            problems.push_back({ACCEPTED, 0, "cannot read the file"});
        else
            applyAccepted(ACCEPTED, buf.str(), problems, warnings);
    }
    return langs;
}

// Rows with an unknown topic or a faulty difficulty count in the heading's number of questions but
// appear in no cell, so the table's total can be lower.
void QuestionSource::printCounts(const Language& lang, std::ostream& out) {
    std::map<std::pair<int, int>, int> count;
    for (const Row& r : lang.rows) ++count[{topicMode(r.topic), r.difficulty}];
    out << lang.file << ": " << lang.rows.size() << " questions\n";
    out << "  " << std::left << std::setw(14) << "topic" << std::right;
    for (int d = 1; d <= 5; ++d) out << std::setw(5) << d;
    out << std::setw(7) << "total"
        << "\n";
    // Six slots so that difficulties 1 to 5 can be used as indexes; slot 0 is unused.
    std::vector<int> column(6, 0);
    for (int mode = 1; mode <= 6; ++mode) {
        int total = 0;
        out << "  " << std::left << std::setw(14) << topics()[mode - 1] << std::right;
        for (int d = 1; d <= 5; ++d) {
            // Indexing the map yields 0 for a pair that has no questions, so empty cells print as
            // 0.
            const int n = count[{mode, d}];
            out << std::setw(5) << n;
            total += n;
            column[d] += n;
        }
        out << std::setw(7) << total << "\n";
    }
    out << "  " << std::left << std::setw(14) << "total" << std::right;
    int all = 0;
    for (int d = 1; d <= 5; ++d) {
        out << std::setw(5) << column[d];
        all += column[d];
    }
    out << std::setw(7) << all << "\n";
}

// Keeps the order of the file and filters nothing: rows that parse reported but kept are packed as
// well, and an unknown topic passes mode 0 to getTemaBDD. The problems from load should therefore
// be looked at first.
std::vector<QuestionPack::Question> QuestionSource::packRows(const Language& lang) {
    std::vector<QuestionPack::Question> rows;
    rows.reserve(lang.rows.size());
    for (const Row& r : lang.rows)
        rows.push_back({r.id, r.topic, DataBaseAccess::getTemaBDD(topicMode(r.topic)), r.difficulty, r.question,
                        r.right, r.wrong});
    return rows;
}
