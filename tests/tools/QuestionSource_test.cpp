// The question-pack tool, run as the build runs it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/io/Zip.h"
#include "game/StringUtil.h"

namespace fs = std::filesystem;

namespace {

// The order sets the ids in soundLines(). With five questions per band a topic takes 25 ids:
// science has 100 to 124, art 125 to 149, history 150 to 174, entertainment 175 to 199, geography
// 200 to 224 and sports 225 to 249.
const char* kTopics[] = {"science", "art", "history", "entertainment", "geography", "sports"};
const char* kHeader = "id\ttopic\tdifficulty\tquestion\tright\twrong";

// A sound source: five questions per topic and difficulty, every right answer its own.
std::vector<std::string> soundLines(const std::string& lang, int perBand = 5) {
    std::vector<std::string> lines{kHeader};
    // Ids depend only on position, so two languages built with the same perBand agree on id, topic
    // and difficulty, as a translation must with en.tsv.
    int id = 100;
    for (const char* topic : kTopics)
        for (int d = 1; d <= 5; ++d)
            for (int i = 0; i < perBand; ++i, ++id)
                lines.push_back(std::to_string(id) + "\t" + topic + "\t" + std::to_string(d) + "\t" + lang +
                                " question " + std::to_string(id) + "?\t" + lang + " right " + std::to_string(id) +
                                "\t" + lang + " wrong " + std::to_string(id));
    return lines;
}

struct ToolRun {
    // Stays -1 unless the command ended with an exit code, so it can't be mistaken for one of the
    // tool's own results.
    int status = -1;
    std::string out, err;
};

class QuestionToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        sandbox = fs::temp_directory_path() / ("question_tool_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left, since stray sources
        // would change the result.
        fs::remove_all(sandbox);
        fs::create_directories(sandbox / "src");
    }
    void TearDown() override { fs::remove_all(sandbox); }

    void write(const std::string& file, const std::vector<std::string>& lines) {
        // Replaces a file of the same name, which lets a test write a source again between runs.
        // Binary mode keeps the bytes as given, including the invalid UTF-8 of one case.
        std::ofstream out(sandbox / "src" / file, std::ios::binary);
        for (const auto& l : lines) out << l << "\n";
    }
    // Runs the tool through the shell and waits for it, with both output streams sent to files in
    // the sandbox. args is pasted in as it stands, so paths in it must bring their own quotes, as
    // src() does. The next run overwrites both files, so the text is read into the result here.
    ToolRun tool(const std::string& args) {
        const std::string cmd = std::string("'") + LUMETTO_BINARY_DIR + "/lumetto-questions' " + args + " >'" +
                                (sandbox / "out.txt").string() + "' 2>'" + (sandbox / "err.txt").string() + "'";
        ToolRun r;
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status and not the exit code: exit code 1 arrives as a
        // different number until WEXITSTATUS takes it out.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        auto slurp = [](const fs::path& p) {
            std::ifstream in(p);
            return std::string((std::istreambuf_iterator<char>(in)), {});
        };
        r.out = slurp(sandbox / "out.txt");
        r.err = slurp(sandbox / "err.txt");
        return r;
    }
    std::string src() const { return "'" + (sandbox / "src").string() + "'"; }

    fs::path sandbox;
};

}  // namespace

TEST_F(QuestionToolTest, SoundSourcesPassAndPrintCountsPerTopicAndDifficulty) {
    write("en.tsv", soundLines("en"));
    write("fr.tsv", soundLines("fr"));
    const ToolRun r = tool("check " + src());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Six topics with five difficulties and five questions each make 150. In the table below, a
    // topic's row adds up to 25 and a column's total is 6 * 5 = 30.
    EXPECT_NE(r.out.find("en.tsv: 150 questions"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("fr.tsv: 150 questions"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  geography         5    5    5    5    5     25\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  total            30   30   30   30   30    150\n"), std::string::npos) << r.out;
}

struct SourceFault {
    const char* name;
    // Changes the two sound sources in place, before they are written. A case that needs only one
    // of them leaves the other parameter unnamed.
    std::function<void(std::vector<std::string>& en, std::vector<std::string>& fr)> edit;
    std::string expected;  // "file:line: message" or its start
};

TEST_F(QuestionToolTest, EachFaultNamesFileLineAndProblemAndFails) {
    // Replaces one field of a line. n is the line number in the file, counted from 1 to match the
    // messages, while field counts from 0: set(en, 4, 4, "x") changes the right answer of id 102.
    // The line must already have that field, and std::getline drops an empty last one.
    auto set = [](std::vector<std::string>& lines, size_t n, int field, const std::string& value) {
        std::vector<std::string> f;
        std::stringstream s(lines[n - 1]);
        for (std::string x; std::getline(s, x, '\t');) f.push_back(x);
        f[static_cast<size_t>(field)] = value;
        std::string joined;
        for (size_t i = 0; i < f.size(); ++i) joined += (i ? "\t" : "") + f[i];
        lines[n - 1] = joined;
    };
    const std::vector<SourceFault> cases = {
        {"header", [](auto& en, auto&) { en[0] = "id\ttopic\tdifficulty\tquestion\tanswer\twrong"; },
         "en.tsv:1: the first line must be the header"},
        {"tab inside a text", [](auto& en, auto&) { en[4] += "\tmore"; },
         "en.tsv:5: expected 6 fields separated by tabs, found 7"},
        {"missing field", [&](auto&, auto& fr) { fr[6] = fr[6].substr(0, fr[6].rfind('\t')); },
         "fr.tsv:7: expected 6 fields separated by tabs, found 5"},
        {"semicolon in the question", [&](auto& en, auto&) { set(en, 3, 3, "One; two?"); },
         "en.tsv:3: the question contains \";\""},
        {"semicolon in an answer", [&](auto&, auto& fr) { set(fr, 9, 5, "a;b"); },
         "fr.tsv:9: the wrong answer contains \";\""},
        {"same answers after trimming", [&](auto& en, auto&) { set(en, 4, 4, " Rome"), set(en, 4, 5, "Rome "); },
         "en.tsv:4: the right and the wrong answer are the same: 'Rome'"},
        {"same answers once capitalised", [&](auto& en, auto&) { set(en, 4, 4, "école"), set(en, 4, 5, "École"); },
         "en.tsv:4: the right and the wrong answer are the same"},
        {"empty right answer", [&](auto& en, auto&) { set(en, 8, 4, "  "); }, "en.tsv:8: the right answer is empty"},
        {"unknown topic", [&](auto& en, auto&) { set(en, 10, 1, "music"); }, "en.tsv:10: unknown topic 'music'"},
        {"difficulty 6", [&](auto& en, auto&) { set(en, 11, 2, "6"); },
         "en.tsv:11: the difficulty '6' is not a whole number from 1 to 5"},
        {"difficulty not a number", [&](auto& en, auto&) { set(en, 11, 2, "2x"); }, "en.tsv:11: the difficulty '2x'"},
        {"id not a number", [&](auto& en, auto&) { set(en, 12, 0, "12a"); },
         "en.tsv:12: the id '12a' is not a positive whole number"},
        {"duplicate id", [&](auto& en, auto&) { set(en, 20, 0, "101"); }, "en.tsv:20: id 101 is already on line 3"},
        {"id unknown to en.tsv", [&](auto&, auto& fr) { set(fr, 5, 0, "9999"); }, "fr.tsv:5: id 9999 is not in en.tsv"},
        {"id missing from a translation", [](auto&, auto& fr) { fr.erase(fr.begin() + 2); },
         "fr.tsv: 1 id of en.tsv missing: 101 (line 3)"},
        {"topic differs from en.tsv", [&](auto&, auto& fr) { set(fr, 2, 1, "art"); },
         "fr.tsv:2: id 100 has the topic 'art', en.tsv line 2 has 'science'"},
        {"difficulty differs from en.tsv", [&](auto&, auto& fr) { set(fr, 2, 2, "2"); },
         "fr.tsv:2: id 100 has the difficulty 2, en.tsv line 2 has 1"},
        {"invalid UTF-8", [](auto& en, auto&) { en[6] += "\xff"; }, "en.tsv:7: not valid UTF-8"},
        {"same question twice, in other case and spacing",
         [&](auto&, auto& fr) {
             set(fr, 3, 3, "Quelle ville est la capitale de l'Italie ?");
             set(fr, 40, 3, "  QUELLE VILLE EST LA CAPITALE DE L'ITALIE ?");
         },
         "fr.tsv:40: id 138: the same question as id 101 on line 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from sound sources and writing both files again keeps one case's fault out of
        // the next.
        auto en = soundLines("en"), fr = soundLines("fr");
        c.edit(en, fr);
        write("en.tsv", en);
        write("fr.tsv", fr);
        const ToolRun r = tool("check " + src());
        EXPECT_EQ(r.status, 1);
        // Looks for the message anywhere in the output, because one edit may break more than one
        // rule and the cases give only the start of some messages.
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
}

// One line of en.tsv (or th.tsv) replaced by a question, and whether it draws a warning.
struct WordingCase {
    const char* name;
    std::string file, question, right, wrong;
    std::string warning;  // start of the message after "warning: id 100: ", empty when none
};

// Each case is checked twice from the same files. A doubtful wording is reported both times, but
// the exit code is 0 without --strict and 1 with it.
TEST_F(QuestionToolTest, GiveAwaysAreWarningsThatStrictTurnsIntoFailures) {
    // The cases with an empty warning mark where a rule stops. Aphrodite has nine letters against
    // two in Ra and passes, while the 22 characters of 'Aluminium oxide powder' against 'Au' draw
    // a warning. A word that occurs in both answers gives nothing away.
    const std::vector<WordingCase> cases = {
        {"a word of the right answer", "en", "What kind of animal is Simba in The Lion King?", "Lion", "Tiger",
         "the question holds 'lion' of the right answer 'Lion' and no word of the wrong answer 'Tiger'"},
        {"compared on the first six letters, case-folded", "en", "Where do the EGYPTIANS live?", "Egypt", "Sudan",
         "the question holds 'egypt'"},
        {"a word of both answers", "en", "Which vitamin does sunlight make in the skin?", "Vitamin D", "Vitamin C", ""},
        {"words under four letters", "en", "Which big cat is the one with a mane?", "The big cat", "A sea cat", ""},
        {"one answer much longer", "en", "Which element has the symbol Au?", "Au", "Aluminium oxide powder",
         "one answer is much longer than the other: 'Au' (right), 'Aluminium oxide powder' (wrong)"},
        {"twice as long but only a few letters more", "en", "Who was the Egyptian sun god?", "Ra", "Aphrodite", ""},
        {"a Thai word found by the dictionary", "th", "ส่วนใดของสมองควบคุมการทรงตัว", "สมองน้อย", "ไฮโพทาลามัส",
         "the question holds 'สมอง'"},
        {"accents folded before comparing", "es", "¿En qué deporte se hace un mate, machacando el balón?", "Baloncesto",
         "Voleibol", "the right answer 'Baloncesto' holds 'balon' of the question"},
        {"a compound answer holding a word of the question", "hu", "Melyik ország nyerte a tornát?", "Franciaország",
         "Brazília",
         "the right answer 'Franciaország' holds 'orszag' of the question, the wrong answer 'Brazília' does not"},
        {"a question word holding the right answer", "fr", "Quel roi d'Angleterre a signé la charte ?",
         "Jean sans Terre", "Richard Cœur de Lion",
         "the question holds 'terre' of the right answer 'Jean sans Terre' inside a word"},
        {"a compound in both answers", "nl", "Welk gebouw is een hoge toren aan zee?", "De vuurtoren",
         "De klokkentoren", ""},
        {"words under five letters inside", "en", "In which sport do teams throw a ball into a goal?", "Handball",
         "Rugby", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second language changes from case to case, so an es.tsv left behind would be checked
        // along with the next case's files.
        for (const auto& f : fs::directory_iterator(sandbox / "src")) fs::remove(f.path());
        // en.tsv is always written because translations are compared with it. A case about English
        // gets Thai as its second file.
        const std::string otherCode = c.file == "en" ? "th" : c.file;
        auto en = soundLines("en"), other = soundLines(otherCode);
        // A reference, so that the edit below lands in the vector that is written out.
        auto& lines = c.file == "en" ? en : other;
        // Keeps id 100, science and difficulty 1 as soundLines() made them. Otherwise the two
        // files would disagree and the check would fail for another reason.
        lines[1] = "100\tscience\t1\t" + c.question + "\t" + c.right + "\t" + c.wrong;
        write("en.tsv", en);
        write(otherCode + ".tsv", other);
        const ToolRun loose = tool("check " + src());
        const ToolRun strict = tool("check --strict " + src());
        if (c.warning.empty()) {
            EXPECT_EQ(loose.status, 0) << loose.err;
            EXPECT_EQ(strict.status, 0) << strict.err;
            EXPECT_EQ(loose.err, "");
            // With no warning there is no message to look for, and the strict run is expected to
            // succeed, unlike below.
            continue;
        }
        const std::string expected = c.file + ".tsv:2: warning: id 100: " + c.warning;
        EXPECT_EQ(loose.status, 0) << loose.err;
        EXPECT_NE(loose.err.find(expected), std::string::npos) << loose.err;
        EXPECT_EQ(strict.status, 1);
        EXPECT_NE(strict.err.find(expected), std::string::npos) << strict.err;
    }

    // A strict build writes no pack.
    auto en = soundLines("en");
    // The question's 'table' is also in the right answer 'Table tennis' but not in 'Badminton',
    // which is enough for a warning and no fault.
    en[1] = "100\tscience\t1\tWhich sport is played on a table?\tTable tennis\tBadminton";
    // The last case was an English one and left its th.tsv here. Without it the build has only
    // en.tsv to judge.
    fs::remove(sandbox / "src" / "th.tsv");
    write("en.tsv", en);
    const fs::path out = sandbox / "assets";
    // The strict build has to come first: once the plain build has written EN.zip, its absence
    // could no longer show that strict wrote nothing.
    EXPECT_EQ(tool("build --strict " + src() + " '" + out.string() + "'").status, 1);
    EXPECT_FALSE(fs::exists(out / "EN.zip"));
    EXPECT_EQ(tool("build " + src() + " '" + out.string() + "'").status, 0);
    EXPECT_TRUE(fs::exists(out / "EN.zip"));
}

TEST_F(QuestionToolTest, AnswersHoldTheSameNumbersInEveryLanguage) {
    struct Case {
        const char* name;
        std::string reference, translation;
        // True when the translation must be refused.
        bool fault;
    };
    // Numbers are compared by value and not by spelling: XIV equals 14, and ๐๐๗ equals 007. A
    // number that only the translation has is accepted, as with 'Three' and '3 แต้ม', but one
    // missing from it is a fault, as with '12 and 7' against '12'.
    const std::vector<Case> cases = {
        {"group marks differ by language", "1,000 metres", "1 000 mètres", false},
        {"a Roman numeral against digits", "Louis XIV", "หลุยส์ที่ 14", false},
        {"Thai digits and leading zeros", "Agent 007", "สายลับ ๐๐๗", false},
        {"a number spelt out on one side only", "Three", "3 แต้ม", false},
        {"letters that only look Roman", "Washington, D.C.", "Washington DC", false},
        {"another number", "1969", "1968", true},
        {"another regnal number", "Louis XIV", "Louis XV", true},
        {"a number lost", "12 and 7", "12", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto en = soundLines("en"), th = soundLines("th");
        // The new questions and wrong answers hold no digits, so only the right answers can
        // differ. The other rows already agree, since both languages use the id as the number in
        // their answers.
        en[1] = "100\tscience\t1\ten question?\t" + c.reference + "\ten wrong";
        th[1] = "100\tscience\t1\tth question?\t" + c.translation + "\tth wrong";
        write("en.tsv", en);
        write("th.tsv", th);
        const ToolRun r = tool("check " + src());
        const std::string expected = "th.tsv:2: id 100: the right answer '" + c.translation +
                                     "' does not hold the numbers of '" + c.reference + "' in en.tsv line 2";
        EXPECT_EQ(r.status, c.fault ? 1 : 0) << r.err;
        // Comparing with c.fault tests both directions: the message must appear for a fault and
        // must be missing otherwise.
        EXPECT_EQ(r.err.find(expected) != std::string::npos, c.fault) << r.err;
    }
}

// A cell is one topic at one difficulty, five questions here. One question of a shape is 20% and
// stays under the limit of 25%, while two are 40% and draw the warning.
TEST_F(QuestionToolTest, ACellLeaningOnOneShapeFailsStrict) {
    auto en = soundLines("en");
    // line is an index into the vector, one less than the line in the file. Indexes 1 to 5 are
    // science at difficulty 1, and 6 is the first of difficulty 2.
    auto ask = [&](size_t line, const std::string& question) {
        auto f = StringUtil::split(en[line], '\t');
        f[3] = question;
        en[line] = f[0] + "\t" + f[1] + "\t" + f[2] + "\t" + f[3] + "\t" + f[4] + "\t" + f[5];
    };
    ask(1, "What is the capital of Peru?");
    write("en.tsv", en);
    EXPECT_EQ(tool("check --strict " + src()).status, 0);  // one of five is within the limit

    // The wording around it differs from the first question, so the two are matched by 'capital
    // of' alone.
    ask(2, "Which city is the capital of Chile?");
    ask(6, "Who wrote Hamlet?");  // another cell
    write("en.tsv", en);
    const ToolRun loose = tool("check " + src()), strict = tool("check --strict " + src());
    const std::string expected =
        "en.tsv: warning: science, difficulty 1: 2 of 5 questions ask 'capital of' (at most 25% of a cell)";
    EXPECT_EQ(loose.status, 0);
    EXPECT_NE(loose.err.find(expected), std::string::npos) << loose.err;
    // The Hamlet question is one of five in its own cell, which shows that shapes are counted per
    // cell and not over the whole file.
    EXPECT_EQ(loose.err.find("who wrote"), std::string::npos) << loose.err;
    EXPECT_EQ(strict.status, 1);
}

// The list is accepted.txt in the source folder, next to the language files. An entry names a
// language and an id and silences that question's warning, even under --strict.
TEST_F(QuestionToolTest, AcceptedWarningsAreListedWithAReason) {
    auto en = soundLines("en");
    en[1] = "100\tscience\t1\tWhat kind of animal is Simba in The Lion King?\tLion\tTiger";
    write("en.tsv", en);
    auto accept = [&](const std::vector<std::string>& lines) { write("accepted.txt", lines); };

    // The first line is a comment, and the empty error output below shows that it isn't taken for
    // a broken entry.
    accept({"# read and kept", "en\t100\tthe film's title names the animal; kept for the youngest players"});
    ToolRun r = tool("check --strict " + src());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // An entry whose warning is gone is stale; one without a reason is a fault.
    accept({"en\t100\tkept", "en\t101\tno longer warned"});
    // Only the second entry is stale, because id 100 still has its warning. Without --strict a
    // stale entry is reported but doesn't fail the check.
    r = tool("check " + src());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("accepted.txt:2: warning: en.tsv id 101 is accepted, but it has no warning any more"),
              std::string::npos)
        << r.err;
    accept({"en\t100"});
    r = tool("check " + src());
    // A malformed entry fails the check even without --strict, unlike the stale one above.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("accepted.txt:1: expected: language code, id and the reason, separated by tabs"),
              std::string::npos)
        << r.err;
}

// A level draws on a range of difficulties within a topic, and the check counts the distinct right
// answers in that range. The steps below change one band at a time to reach the point where a
// level no longer has enough.
TEST_F(QuestionToolTest, EnoughRightAnswersForEveryLevelOfAGame) {
    // Four per topic and difficulty: 20 in a topic, and level 21 may need a 21st.
    write("en.tsv", soundLines("en", 4));
    ToolRun r = tool("check " + src());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("en.tsv: topic science, level 21 (difficulty 1 to 5): 20 distinct right answers"),
              std::string::npos)
        << r.err;

    // Fewer difficulty-3 answers than levels 1 to 7, but only levels 5 and 6 can take them.
    auto lines = soundLines("en");
    // Keeps the first `keep` questions of one topic and difficulty, and leaves the others alone.
    // It changes lines itself, so calls add up: the second call for art starts from the three rows
    // the first one left.
    auto drop = [&](const std::string& topic, int difficulty, size_t keep) {
        size_t kept = 0;
        std::vector<std::string> out;
        for (const auto& l : lines) {
            const bool match = l.find("\t" + topic + "\t" + std::to_string(difficulty) + "\t") != std::string::npos;
            // kept++ runs only for matching rows, because || stops at !match, so other topics
            // don't use up the allowance.
            if (!match || kept++ < keep) out.push_back(l);
        }
        lines = out;
    };
    // Art keeps 23 of its 25 answers, so the total is still enough for level 21 and only the
    // narrow difficulty range is put to the test.
    drop("art", 3, 3);
    write("en.tsv", lines);
    r = tool("check " + src());
    EXPECT_EQ(r.status, 0) << r.err;

    // One answer fewer, 22 in all, tips the balance: level 7 can take only difficulty 3 and finds
    // two.
    drop("art", 3, 2);
    write("en.tsv", lines);
    r = tool("check " + src());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("topic art, level 7 (difficulty 3 to 3): 2 distinct right answers"), std::string::npos)
        << r.err;

    // The same right answer twice counts once.
    lines = soundLines("en");
    // Cuts each matching row at its right answer and appends the same pair to it. The questions
    // stay different, so no duplicate question is reported. Sports then has 20 + 1 = 21 distinct
    // answers, just enough for level 21.
    for (auto& l : lines)
        if (l.find("\tsports\t1\t") != std::string::npos)
            l = l.substr(0, l.find("en right")) + "en right same\ten wrong";
    write("en.tsv", lines);
    r = tool("check " + src());
    EXPECT_EQ(r.status, 0) << r.err;  // level 1 needs one
    // Starts again from sound lines, so that the rows changed above don't count here.
    lines = soundLines("en");
    // Now ten rows over two difficulties share one answer. Level 2 may use both difficulties and
    // still finds a single distinct answer, which is too few.
    for (auto& l : lines)
        if (l.find("\tsports\t1\t") != std::string::npos || l.find("\tsports\t2\t") != std::string::npos)
            l = l.substr(0, l.find("en right")) + "en right same\ten wrong";
    write("en.tsv", lines);
    r = tool("check " + src());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("topic sports, level 2 (difficulty 1 to 2): 1 distinct right answers"), std::string::npos)
        << r.err;
}

// Tells two kinds of failure apart by exit code: 1 when the sources are at fault, 2 when the
// command line is, as with a missing folder or an unknown command.
TEST_F(QuestionToolTest, ReferenceLanguageAndFileNamesAreRequired) {
    write("fr.tsv", soundLines("fr"));
    // Both problems are expected from a single run, so the tool must not stop at the first one.
    write("French.tsv", soundLines("fr"));
    const ToolRun r = tool("check " + src());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("en.tsv: missing"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("French.tsv: the file name must be a two-letter lower-case language code"), std::string::npos);
    EXPECT_EQ(tool("check").status, 2);
    EXPECT_EQ(tool("frobnicate " + src()).status, 2);
}

TEST_F(QuestionToolTest, BuildWritesOneEncipheredPackPerLanguage) {
    auto en = soundLines("en");
    // The spaces around the three texts test that the build trims them. The values read back below
    // have none.
    en[1] = "100\tscience\t1\t Which gas do we breathe? \t Oxygen \tHelium ";
    write("en.tsv", en);
    write("ru.tsv", soundLines("ru"));
    fs::path out = sandbox / "assets";
    const ToolRun r = tool("build " + src() + " '" + out.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;

    // A pack is named after the language code in capitals and holds exactly one entry. That entry
    // ends in .rar but is an SQLite database, as the code below opens it.
    for (const std::string code : {"EN", "RU"}) {
        ASSERT_TRUE(fs::exists(out / (code + ".zip"))) << code;
        auto zip = engine::ZipReader::open((out / (code + ".zip")).string());
        ASSERT_TRUE(zip);
        EXPECT_EQ(zip->names(), std::vector<std::string>{code + ".rar"});
    }
    // Comparing the error text with an empty string, and not just testing for success, puts the
    // reason into the failure message.
    ASSERT_EQ(engine::extractAll((out / "EN.zip").string(), (sandbox / "x").string()).error(), "");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((sandbox / "x" / "EN.rar").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT tema, tematrivial, dificultat, pregunta, solucio, resposta1 FROM preguntes"
                                 " WHERE id IN (100, 150, 175) ORDER BY id",
                                 -1, &st, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    // Copies the text, because SQLite's pointer is valid only until the next step. The column must
    // not be NULL, since a std::string can't be made from a null pointer.
    auto text = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
    // The three ids are the first questions of science, history and entertainment. ORDER BY fixes
    // the order in which the steps below meet them.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(text(0), "science");
    EXPECT_EQ(sqlite3_column_int(st, 1), 1);
    EXPECT_EQ(sqlite3_column_int(st, 2), 1);
    // The question and the right answer are deciphered before comparing, while the wrong answer
    // below is compared as stored, so only the first two are enciphered.
    EXPECT_EQ(StringUtil::DecryptUsernamePassword(text(3)), "Which gas do we breathe?");
    EXPECT_EQ(StringUtil::DecryptUsernamePassword(text(4)), "Oxygen");
    EXPECT_EQ(text(5), "Helium");
    // Ids 150 and 175 open the history and entertainment blocks: the database swaps their numbers.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(text(0), "history");
    // History is third in kTopics but has number 4 here, and entertainment is fourth but has 3. A
    // number taken straight from the list order would fail both checks.
    EXPECT_EQ(sqlite3_column_int(st, 1), 4);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(text(0), "entertainment");
    EXPECT_EQ(sqlite3_column_int(st, 1), 3);
    // The statement has to go first: sqlite3_close() refuses to close a connection that still has
    // one.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(QuestionToolTest, BuildWritesNothingWhenTheSourcesFail) {
    auto en = soundLines("en");
    en[3] += "\textra";
    write("en.tsv", en);
    const fs::path out = sandbox / "assets";
    const ToolRun r = tool("build " + src() + " '" + out.string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("en.tsv:4:"), std::string::npos);
    // The exit code alone isn't enough: a pack left by a failed build could be taken for a good
    // one.
    EXPECT_FALSE(fs::exists(out / "EN.zip"));
}

// Looks into the built app package and not into a sandbox. It proves only that the entry is there
// and doesn't open the pack.
TEST(QuestionPacks, ShippedPackageHoldsTheEnglishPack) {
    auto pak = engine::ZipReader::open(LUMETTO_PACKAGE);
    ASSERT_TRUE(pak);
    EXPECT_TRUE(pak->has("assets/EN.zip"));
}
