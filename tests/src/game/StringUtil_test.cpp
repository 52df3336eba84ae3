/*
 * Tests the text, random and parsing helpers of StringUtil on tables of input and expected output.
 * The text cases mix scripts whose letters take one, two or three bytes in UTF-8, so code that
 * works byte by byte fails them. Random helpers are run often enough that a missing outcome means
 * a fault and not bad luck. Only the button test needs an engine, because it reads text from
 * loaded objects.
 */
#include "game/StringUtil.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "support/EngineFixture.h"

TEST(StringUtilText, FirstCapitalUpperCasesTheFirstCodePointOnly) {
    // Digits and Thai letters have no upper case and come back unchanged, as does everything after
    // the first character.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"paris", "Paris"},
        {"Paris", "Paris"},
        {"new york", "New york"},
        {"école", "École"},
        {"ñandú", "Ñandú"},
        {"москва и мир", "Москва и мир"},
        {"ελλάδα", "Ελλάδα"},
        {"1st place", "1st place"},
        {"ไทย", "ไทย"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StringUtil::firtsCapital(in), out) << in;
}

TEST(StringUtilText, DeleteFinalDotTrimsUnicodeSpaceAndDropsOneOrTwoDots) {
    // Trimming comes before the dots are looked at: "  Hello.  " first becomes "Hello." and then
    // loses its dot. Three or more dots are left whole and not shortened by two.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Hello..", "Hello"},
        {"Hello.", "Hello"},
        {"Hello...", "Hello..."},
        {"Hello", "Hello"},
        {"  Hello.  ", "Hello"},
        {"\u00a0Olé.\u3000", "Olé"},
        {"\u2003Привет..\u00a0", "Привет"},
        {"señor....", "señor...."},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StringUtil::deleteFinalDOT(in), out) << in;
}

TEST(StringUtilText, SplitKeepsEmptyFields) {
    using V = std::vector<std::string>;
    // The number of fields is one more than the number of separators, so an empty text still gives
    // one empty field.
    EXPECT_EQ(StringUtil::split("a;;b", ';'), (V{"a", "", "b"}));
    EXPECT_EQ(StringUtil::split("", ';'), (V{""}));
    EXPECT_EQ(StringUtil::split(";", ';'), (V{"", ""}));
    EXPECT_EQ(StringUtil::split("1;¿Qué?;Sí;No;0", ';'), (V{"1", "¿Qué?", "Sí", "No", "0"}));
}

TEST(StringUtilText, CountComparesWholeCharactersNotBytes) {
    EXPECT_EQ(StringUtil::Count("banana", "a"), 3);
    EXPECT_EQ(StringUtil::Count("ñandú ñu", "ñ"), 2);
    EXPECT_EQ(StringUtil::Count("Кокос", "о"), 2);
    // Each single character is compared with the pattern, so one of two characters never matches.
    EXPECT_EQ(StringUtil::Count("aaa", "aa"), 0);
    EXPECT_EQ(StringUtil::Count("", "a"), 0);
}

TEST(StringUtilRandom, LettersCoverTheWholeAlphabetAndNothingElse) {
    std::set<char> seen;
    // Each letter comes up about 77 times on average, 2000 / 26.
    for (int i = 0; i < 2000; ++i) {
        const char c = StringUtil::GetLetterRandom();
        ASSERT_TRUE(c >= 'a' && c <= 'z') << int(c);
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 26u);
}

TEST(StringUtilRandom, AnswerShuffleGivesBothOrdersAndKeepsTheAnswers) {
    std::map<std::string, int> orders;
    for (int i = 0; i < 400; ++i) {
        std::vector<std::string> answers{"Rome", "Paris"};
        StringUtil::shuffleList(answers);
        orders[answers[0] + "," + answers[1]]++;
    }
    ASSERT_EQ(orders.size(), 2u);
    // The expected count is 200 with a standard deviation of 10, so 120 lies eight deviations
    // below it.
    EXPECT_GT(orders["Rome,Paris"], 120);  // about half each
    EXPECT_GT(orders["Paris,Rome"], 120);

    std::vector<std::string> none;
    StringUtil::shuffleList(none);
    EXPECT_TRUE(none.empty());
}

TEST(StringUtilRandom, GenericShuffleReachesEveryPermutation) {
    std::set<std::vector<int>> seen;
    // Three elements have 6 orders, about 100 runs for each.
    for (int i = 0; i < 600; ++i) {
        std::vector<int> v{1, 2, 3};
        StringUtil::Shuffle(v);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    std::vector<int> one{5};
    StringUtil::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{5});
}

class StringUtilButton : public EngineFixture {};

TEST_F(StringUtilButton, ButtonTextComesFromTheButtonOrItsChildren) {
    load(R"({"objects": [
      {"name": "WithLabel", "components": [{"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "Label", "components": [{"type": "Text", "text": "Rome"}]}]},
      {"name": "Bare", "components": [{"type": "Image"}, {"type": "Button"}]}]})");
    EXPECT_EQ(StringUtil::getButtonText(comp<engine::Button>("WithLabel")), "Rome");

    std::vector<std::string> errors;
    // The sink writes to a local vector, so the previous one is put back before the test ends.
    auto previous = engine::log::setSink([&](engine::log::Level l, const std::string& t) {
        if (l == engine::log::Level::Error) errors.push_back(t);
    });
    EXPECT_EQ(StringUtil::getButtonText(comp<engine::Button>("Bare")), "");
    // A null button is handled like one without text: an empty result and one error line.
    EXPECT_EQ(StringUtil::getButtonText(nullptr), "");
    engine::log::setSink(previous);
    EXPECT_EQ(errors, (std::vector<std::string>{"text == null", "text == null"}));
}

TEST(StringUtilParseInt, AcceptsWhiteSpaceAndASignAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    for (const Case& c : {Case{" 7 ", true, 7}, Case{"-3", true, -3}, Case{"+4", true, 4}, Case{"\t0\n", true, 0},
                          Case{"", false, 0}, Case{"  ", false, 0}, Case{"4x", false, 0}, Case{"1 2", false, 0},
                          Case{"+-1", false, 0}, Case{"99999999999", false, 0}}) {
        int32_t v = 0;
        EXPECT_EQ(StringUtil::parseInt(c.text, v), c.ok) << '"' << c.text << '"';
        // After a failure only the return value is checked, not what v holds.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}
