/*
 * Checks how one question record becomes the line the game reads: the texts are deciphered, the
 * answers trimmed and put in a chance order, and the index of the right one is added at the end. A
 * test builds a record, calls shufleQuestion and then takes the line from shufledQuestion. As the
 * order is left to chance, the tests repeat the shuffle, compare the answers as a set or follow
 * the index.
 */
#include "game/preguntes.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "game/QuestionPack.h"
#include "game/StringUtil.h"

namespace {

std::vector<std::string> fields(const std::string& line) { return StringUtil::split(line, ';'); }

// The question and the right answer are stored enciphered but the wrong answer in plain text, so
// wrong is passed on as it is.
preguntes record(int d, const std::string& question, const std::string& right, const std::string& wrong) {
    return preguntes(d, QuestionPack::encipher(question), QuestionPack::encipher(right), wrong);
}

// The record writes every line to the debug log; these tests only look at the results.
class preguntesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink is shared by the whole process, so the earlier one is kept and put back in
        // TearDown.
        previous = engine::log::setSink([](engine::log::Level, const std::string&) {});
    }
    void TearDown() override { engine::log::setSink(previous); }
    engine::log::Sink previous;
};

}  // namespace

TEST_F(preguntesTest, LineHoldsFiveFieldsWithTheRightIndexInBothOrders) {
    std::set<std::string> lines;
    for (int i = 0; i < 200; ++i) {
        auto p = record(3, "Capital of Italy?", "Rome", "Paris");
        p.shufleQuestion();
        const auto f = fields(p.shufledQuestion());
        ASSERT_EQ(f.size(), 5u) << p.shufledQuestion();
        EXPECT_EQ(f[0], "3");
        EXPECT_EQ(f[1], "Capital of Italy?");
        ASSERT_TRUE(f[4] == "0" || f[4] == "1");
        // With index i the right answer is field 2 + i and the wrong one 3 - i; for i = 1 these
        // are fields 3 and 2.
        EXPECT_EQ(f[2 + std::stoi(f[4])], "Rome");
        EXPECT_EQ(f[3 - std::stoi(f[4])], "Paris");
        lines.insert(p.shufledQuestion());
    }
    // Both orders must turn up within the 200 rounds, and no third form of the line.
    EXPECT_EQ(lines, std::set<std::string>({"3;Capital of Italy?;Rome;Paris;0", "3;Capital of Italy?;Paris;Rome;1"}));
}

TEST_F(preguntesTest, AnswersAreTrimmedOfUnicodeSpaceButTheQuestionIsNot) {
    // Spaces around the stored text go before deciphering; spaces inside the plain question stay.
    preguntes p(1, "  " + QuestionPack::encipher(" ¿Dónde está? ") + "\n", QuestionPack::encipher("\u00a0Ñandú\u2003"),
                " Rome ");
    p.shufleQuestion();
    const auto f = fields(p.shufledQuestion());
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[1], " ¿Dónde está? ");
    EXPECT_EQ(std::set<std::string>({f[2], f[3]}), std::set<std::string>({"Ñandú", "Rome"}));
    EXPECT_EQ(f[2 + std::stoi(f[4])], "Ñandú");

    auto cyr = record(2, "Столица России?", " Москва ", "\u3000Киев\u00a0");
    cyr.shufleQuestion();
    const auto g = fields(cyr.shufledQuestion());
    EXPECT_EQ(std::set<std::string>({g[2], g[3]}), std::set<std::string>({"Москва", "Киев"}));
}

TEST_F(preguntesTest, EqualAnswersAlwaysGiveIndexZero) {
    for (int i = 0; i < 50; ++i) {
        auto p = record(1, "Q?", "Same", " Same ");
        p.shufleQuestion();
        // The answers are equal once trimmed, so both orders must give the same line. An index
        // that followed the swap would show a 1 within the 50 rounds.
        EXPECT_EQ(p.shufledQuestion(), "1;Q?;Same;Same;0");
    }
}

TEST_F(preguntesTest, ToStringIsDecipheredAndUnshuffled) {
    auto p = record(5, "Largest planet?", "Jupiter", " Saturn");
    // The space before Saturn stays, since trimming belongs to the shuffle.
    EXPECT_EQ(p.ToString(), "5;Largest planet?;Jupiter; Saturn");
    EXPECT_EQ(preguntes::getDecode(QuestionPack::encipher("Кислород")), "Кислород");
}

TEST_F(preguntesTest, UndecipherableTextThrowsToTheDraw) {
    preguntes p(1, "garbage!", QuestionPack::encipher("Rome"), "Paris");
    EXPECT_THROW(p.shufleQuestion(), std::exception);
    // The line stays empty after the throw, so no half-built question can be read from the record.
    EXPECT_EQ(p.shufledQuestion(), "");
}
