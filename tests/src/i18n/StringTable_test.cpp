// The shipped translation resource against the layouts and the code that read it.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/io/Zip.h"
#include "i18n/Idioma.h"

namespace {

// Tags that code composes its messages from, rather than a label in a layout.
const std::vector<std::string> kCodeTags = {
    "compartir_punts", "daily_coins", "new_free_game", "msg_publicitat", "download", "no_thanks", "OK", "later",
    "close", "share", "rate_now", "send_bug", "my_apps", "about", "choose_language",
    // the rules cards, the results, the daily ladder, the review and the statistics
    "rules_title_1", "rules_text_1", "rules_title_2", "rules_text_2", "rules_title_3", "rules_text_3", "rules_next",
    "rules_skip", "rules_done", "how_to_play", "statistics", "tip_try", "no_level_cleared", "daily_streak",
    "daily_played", "daily_played_none", "review_title", "review_none", "right_answer", "report", "stats_time_value"};

// Adds the last cell even when it is empty, so "a\t" gives two cells, where a getline loop would
// give one. The check on the number of columns relies on this. Carriage returns are dropped, so a
// CR LF file leaves none in its last column.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// A missing entry reads as empty text and raises no error here. For the string table that leaves a
// header of one empty cell, which the header test refuses.
std::string text(const engine::ZipReader& pak, const std::string& name) {
    auto bytes = pak.read(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Walks the whole tree, and the set takes care of tags that several labels share. What counts as a
// tag depends on the "type" of the object: TextScript names one, TextScriptNew a list. Empty names
// are left out.
void collectTags(const nlohmann::json& j, std::set<std::string>& tags) {
    if (j.is_array()) {
        for (auto& e : j) collectTags(e, tags);
        return;
    }
    if (!j.is_object()) return;
    // An object without a type gives "" and matches neither case, but its members are still
    // searched below.
    std::string type = j.value("type", "");
    if (type == "TextScript" && j.contains("tagName") && !j["tagName"].get<std::string>().empty())
        tags.insert(j["tagName"].get<std::string>());
    if (type == "TextScriptNew" && j.contains("tagsName"))
        for (auto& t : j["tagsName"])
            if (!t.get<std::string>().empty()) tags.insert(t.get<std::string>());
    for (auto& [k, v] : j.items()) collectTags(v, tags);
}

class StringTableTest : public ::testing::Test {
protected:
    // Reads the package directly, without an engine. A failed ASSERT here keeps the test body from
    // running, so the bodies can rely on an open package.
    void SetUp() override {
        auto reader = engine::ZipReader::open(LUMETTO_PACKAGE);
        ASSERT_TRUE(reader) << reader.error();
        pak.emplace(std::move(*reader));
        auto lines = split(text(*pak, "assets/Resources/string.txt"), '\n');
        ASSERT_FALSE(lines.empty());
        // Cell 0 heads the tag column, so header[c] names the language of cell c in each row.
        header = split(lines[0], '\t');
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].empty()) continue;
            auto cols = split(lines[i], '\t');
            std::string tag = engine::utf8::trim(cols[0]);
            // Has to come before the assignment, which replaces the earlier line and would hide
            // the repeat.
            if (rows.count(tag)) duplicates.push_back(tag);
            rows[tag] = cols;
        }
    }

    // Also counts the files it parsed in layouts, so the caller can tell a package without layouts
    // from layouts without tags.
    std::set<std::string> layoutTags() {
        std::set<std::string> tags;
        for (auto& name : pak->names()) {
            // rfind with position 0 looks at the start of the name alone, which makes it a prefix
            // test. The size check keeps size() - 5 from wrapping round on short names.
            bool layout = (name.rfind("assets/scenes/", 0) == 0 || name.rfind("assets/templates/", 0) == 0) &&
                          name.size() > 5 && name.substr(name.size() - 5) == ".json";
            if (!layout) continue;
            ++layouts;
            collectTags(nlohmann::json::parse(text(*pak, name)), tags);
        }
        return tags;
    }

    // Empty until the package has been opened in SetUp.
    std::optional<engine::ZipReader> pak;
    std::vector<std::string> header;
    // Trimmed tag to all cells of its line, the untrimmed tag still at index 0.
    std::map<std::string, std::vector<std::string>> rows;
    std::vector<std::string> duplicates;
    int layouts = 0;
};

TEST_F(StringTableTest, HeaderHoldsTheFourteenLanguages) {
    const std::vector<std::string> codes = {Idioma::ENGLISH,    Idioma::FRENCH,  Idioma::SPANISH,    Idioma::GERMAN,
                                            Idioma::CATALAN,    Idioma::ITALIAN, Idioma::PORTUGUESE, Idioma::DUTCH,
                                            Idioma::HUNGARY,    Idioma::RUSSIAN, Idioma::ROMANES,    Idioma::POLONES,
                                            Idioma::THAILANDES, Idioma::NORUEG};
    ASSERT_EQ(header.size(), codes.size() + 1);
    // The order counts as well: codes[i] must head column i + 1, after the tag column.
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(header[i + 1], codes[i]);
}

TEST_F(StringTableTest, EveryLineHasOneTextPerLanguageAndNoTagRepeats) {
    EXPECT_TRUE(duplicates.empty()) << "repeated: " << ::testing::PrintToString(duplicates);
    // Equality catches a missing cell as well as one too many, such as a stray tab inside a text.
    for (auto& [tag, cols] : rows) EXPECT_EQ(cols.size(), header.size()) << tag;
}

TEST_F(StringTableTest, EveryTagOfTheLayoutsAndTheCodeHasATextInEveryLanguage) {
    std::set<std::string> tags = layoutTags();
    // With no tags found the loop below would have nothing to complain about, so this and the
    // known tag topic_1 prove that the search worked.
    EXPECT_GT(layouts, 0);
    ASSERT_TRUE(tags.count("topic_1")) << "the start screen's labels were not found";
    tags.insert(kCodeTags.begin(), kCodeTags.end());
    // Gaps are gathered into one text and compared once at the end, so a single run lists them
    // all.
    std::ostringstream missing;
    for (auto& tag : tags) {
        auto it = rows.find(tag);
        if (it == rows.end()) {
            missing << tag << " (no line)\n";
            continue;
        }
        // Starts at 1 to pass over the tag. A line that ends early counts as a missing text, and
        // its length is tested before the cell is read.
        for (size_t c = 1; c < header.size(); ++c)
            if (c >= it->second.size() || engine::utf8::trim(it->second[c]).empty())
                missing << tag << " in " << header[c] << "\n";
    }
    EXPECT_EQ(missing.str(), "");
}

TEST_F(StringTableTest, MessagesKeepTheirPlaceholdersInEveryLanguage) {
    // A tag with two marks stands here twice, once for each, so daily_played must hold both {0}
    // and {1}.
    const std::pair<const char*, const char*> placeholders[] = {
        {"compartir_punts", "#appname"}, {"msg_publicitat", "#appname"}, {"daily_coins", "{n}"},
        {"daily_streak", "{n}"},         {"daily_played", "{0}"},        {"daily_played", "{1}"},
        {"right_answer", "{0}"},         {"stats_time_value", "{0}"},    {"stats_time_value", "{1}"}};
    for (auto [tag, mark] : placeholders) {
        // Must be fatal: rows[tag] would add an empty row for an unknown tag, and the loop over
        // its cells would then check nothing.
        ASSERT_TRUE(rows.count(tag)) << tag;
        const auto& cols = rows[tag];
        for (size_t c = 1; c < cols.size(); ++c)
            EXPECT_NE(cols[c].find(mark), std::string::npos) << tag << " in " << header[c];
    }
}

}  // namespace
