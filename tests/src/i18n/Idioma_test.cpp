/*
 * Checks the translation lookup against a small table written out below: which column a language
 * code selects, how tags and texts are tidied, and what is shown when a text is missing. The
 * fixture serves the table through an engine, while Idioma keeps the loaded texts in static state.
 * That table is filled by the first lookup, by saveIdioma or by updateTranslations, so the order
 * of saving and looking up matters in several tests.
 */
#include "i18n/Idioma.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Prefs.h"
#include "src/i18n/TranslationFixture.h"

namespace {

// Columns en, es, FR. Lines that end early, blank columns, a padded tag, a repeated tag, "<br>".
const char* kStrings =
    "tag\ten\tes\tFR\n"
    "hello\tHello\tHola\tBonjour\n"
    "no_es\tEnglish only\t\tFrançais\n"
    "blank_es\tBlank\t   \tBlanc\n"
    "lines\tOne<br>Two\tUno<br>dos\tUn<br>deux\n"
    "trail\tSpace \tEspacio \tEspace \n"
    "  padded \tPadded\tRelleno\tRembourré\n"
    "twice\tFirst\tPrimero\tPremier\n"
    "twice\tSecond\tSegundo\tSecond\n"
    "\n"
    "short\tShort\n";

// Starts each test with kStrings; a test that needs another table calls makeEngineWithStrings
// again in its body.
class IdiomaTest : public TranslationFixture {
protected:
    void SetUp() override {
        TranslationFixture::SetUp();
        makeEngineWithStrings(kStrings);
    }
};

// The choice depends on the header line and the code alone, so no engine is needed. The tag column
// counts as 0, which puts "es" at 2 in "tag, en, es, fr".
TEST(IdiomaColumnTest, ChoosesTheFirstMatchingLanguageColumnIgnoringCaseElseColumnOne) {
    struct Case {
        const char* header;
        const char* code;
        size_t column;
    } cases[] = {
        {"tag\ten\tes\tfr", "FR", 3},
        {"tag\tEN\tEs\tfR", "fr", 3},
        {"tag\ten\tes\tfr", "es", 2},
        {"tag\ten\tes\tes", "es", 2},   // the first match wins
        {"tag\ten\tes\tfr", "xx", 1},   // unknown code
        {"tag", "fr", 1},               // no language column at all
        {"fr\ten\tes", "fr", 1},        // column 0 is never a language
        {"tag\ten\tfr \tes", "fr", 1},  // header cells are not trimmed
    };
    for (const auto& c : cases)
        EXPECT_EQ(Idioma::getPosicioIdioma(c.header, c.code), c.column) << c.header << " / " << c.code;
}

TEST_F(IdiomaTest, LooksUpTheColumnOfTheStoredCodeWhateverItsCase) {
    Prefs::setString("IDIOMA", "FR");
    // The preference was written directly, so the table has to be reloaded by hand; saveIdioma
    // does this itself.
    Idioma::updateTranslations();
    EXPECT_EQ(Idioma::getText("hello"), "Bonjour");
}

TEST_F(IdiomaTest, UsesEnglishWhileNoLanguageIsStoredAndColumnOneForAnUnknownCode) {
    EXPECT_EQ(Idioma::getIdioma(), "en");
    // The "en" above is a default that is not written to the store.
    EXPECT_FALSE(Idioma::isSavedIdioma());
    EXPECT_EQ(Idioma::getText("hello"), "Hello");  // the first lookup loads the table
    Idioma::saveIdioma("xx");
    EXPECT_TRUE(Idioma::isSavedIdioma());
    // An unknown code is kept and returned as it is; it is the column choice that falls back to 1.
    EXPECT_EQ(Idioma::getIdioma(), "xx");
    EXPECT_EQ(Idioma::getText("hello"), "Hello");
}

TEST_F(IdiomaTest, ShowsTheTagWhenTheLanguageHasNoText) {
    Idioma::saveIdioma("es");
    // The fallback is the tag and not the English text, although column 1 of this line holds
    // "English only".
    EXPECT_EQ(Idioma::getText("no_es"), "no_es");        // two tabs in a row
    EXPECT_EQ(Idioma::getText("blank_es"), "blank_es");  // white space only
    EXPECT_EQ(Idioma::getText("missing"), "missing");
    // This "Hello" is the unknown tag coming back: the stored language is Spanish, and a match
    // that ignored case would give "Hola".
    EXPECT_EQ(Idioma::getText("Hello"), "Hello");  // tags match exactly
    EXPECT_EQ(Idioma::getText(" hello"), " hello");
}

TEST_F(IdiomaTest, TurnsLineBreakMarksIntoLineFeedsInTextsAndInTagsAlike) {
    Idioma::saveIdioma("es");
    EXPECT_EQ(Idioma::getText("lines"), "Uno\ndos");
    // This tag is not in the table, so the mark is replaced in the fallback too.
    EXPECT_EQ(Idioma::getText("no<br>entry"), "no\nentry");
    // No "<BR>" may be left, so upper-casing must not reach the mark before it is replaced.
    EXPECT_EQ(Idioma::getTextUp("lines"), "UNO\nDOS");
    EXPECT_EQ(Idioma::getTextUp("no<br>entry"), "NO\nENTRY");
}

TEST_F(IdiomaTest, KeepsTheTextAsWrittenButFindsATagWithoutItsSurroundingSpaces) {
    Idioma::saveIdioma("fr");
    EXPECT_EQ(Idioma::getText("trail"), "Espace ");
    EXPECT_EQ(Idioma::getText("padded"), "Rembourré");
    EXPECT_EQ(Idioma::getTextUp("padded"), "REMBOURRÉ");
}

TEST_F(IdiomaTest, TheLastLineOfARepeatedTagWins) {
    // No language is stored yet, so this reads the English column.
    EXPECT_EQ(Idioma::getText("twice"), "Second");
    Idioma::saveIdioma("es");
    EXPECT_EQ(Idioma::getText("twice"), "Segundo");
}

TEST_F(IdiomaTest, ASwitchKeepsTheOldTextOfALineThatDoesNotReachTheNewColumn) {
    // These English lookups load the table first. Without them there would be no old text for the
    // switch to keep.
    EXPECT_EQ(Idioma::getText("short"), "Short");
    EXPECT_EQ(Idioma::getText("no_es"), "English only");
    Idioma::saveIdioma("es");
    EXPECT_EQ(Idioma::getText("short"), "Short");  // the line ends before the es column
    EXPECT_EQ(Idioma::getText("no_es"), "no_es");  // the line reaches it, empty
    EXPECT_EQ(Idioma::getText("hello"), "Hola");
}

TEST_F(IdiomaTest, AcceptsEveryKindOfLineEnd) {
    // Mixes a CR LF pair, a lone CR, an empty line and a last line without an end.
    makeEngineWithStrings("tag\ten\tes\r\na\tA\tÁ\rb\tB\tBe\r\n\r\nc\tC\tCe");
    Idioma::saveIdioma("es");
    EXPECT_EQ(Idioma::getText("a"), "Á");
    EXPECT_EQ(Idioma::getText("b"), "Be");
    EXPECT_EQ(Idioma::getText("c"), "Ce");
}

TEST_F(IdiomaTest, WithoutTheResourceEveryLookupShowsItsTag) {
    makeEngineWithStrings(nullptr);
    EXPECT_EQ(Idioma::getText("hello"), "hello");
    EXPECT_EQ(Idioma::getText("a<br>b"), "a\nb");
    // The map stays empty after the lookups, so a tag shown as a fallback is not stored as if it
    // were a translation.
    EXPECT_TRUE(Idioma::translations.empty());
}

TEST_F(IdiomaTest, StoresTheDefaultLanguageOfTheSystemLanguage) {
    struct Case {
        const char* system;
        const char* code;
    } cases[] = {{"French", "fr"},  {"German", "de"},  {"Italian", "it"}, {"Portuguese", "pt"}, {"Spanish", "es"},
                 {"English", "en"}, {"Catalan", "en"}, {"Russian", "en"}, {"Thai", "en"},       {"Unknown", "en"}};
    for (const auto& c : cases) {
        eng->services().systemLanguage = c.system;
        // Without an argument the code comes from the system language and replaces the one stored
        // by the case before. Languages outside the first five cases get "en", even Catalan and
        // Russian, which have codes of their own.
        Idioma::saveIdioma();
        EXPECT_EQ(Prefs::getString("IDIOMA", "?"), c.code) << c.system;
    }
    eng->services().systemLanguage = "Spanish";
    Idioma::saveIdioma();
    EXPECT_EQ(Idioma::getText("hello"), "Hola");  // saving reloads the table
}

}  // namespace
