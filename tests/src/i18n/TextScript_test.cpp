/*
 * Checks how translated labels put their text on screen, using small JSON scenes in an engine
 * whose package holds just a tab-separated string table. SetUp makes that engine, textWith builds
 * a one-object scene, load brings it up and shown reads the text control back. The first tests
 * compare single-tag and multi-tag labels for letter case, joining, missing tags and the control
 * they write to. The later ones change the language and tell labels that follow at once from
 * labels that wait until they are shown again.
 */
#include "i18n/TextScript.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Logs.h"
#include "engine/ui/Graphics.h"
#include "i18n/Idioma.h"
#include "i18n/TextScriptNew.h"
#include "src/i18n/TranslationFixture.h"

namespace {

// The first row names the language columns; each later row is a tag with its English and Spanish
// text. The joining test needs the leading spaces in the lead row.
const char* kStrings =
    "tag\ten\tes\n"
    "best\tBest\tMejor\n"
    "score\tScore\tPuntuación\n"
    "first\tFirst\tPrimero\n"
    "second\tSecond\tSegundo\n"
    "lead\t  Lead\t  Guía\n"
    "ok\tOK\tAceptar\n";

class LabelTest : public TranslationFixture {
protected:
    void SetUp() override {
        TranslationFixture::SetUp();
        // Replaces the engine that is there after the base set-up, so it has to come second.
        makeEngineWithStrings(kStrings);
    }
    void TearDown() override {
        // The switch is static and outlives a test, so it is put back here, where it also runs
        // after a failed check.
        Logs::isDebug = true;
        TranslationFixture::TearDown();
    }

    // One text object carrying the given label component (a JSON object without its type).
    std::string textWith(const std::string& label, const std::string& fields) {
        // The Text starts as "before", so a label that writes nothing can be told from one that
        // does. The fields are pasted in raw and must hold at least one JSON member, or a trailing
        // comma is left.
        return R"({"objects": [{"name": "L", "components": [{"type": "Text", "text": "before"}, {"type": ")" + label +
               "\", " + fields + "}]}]}";
    }
    std::string shown(const char* path = "L") { return comp<engine::Text>(path)->text; }
};

TEST_F(LabelTest, SingleTagLabelShowsTheTranslationOrTheTagInTheWantedCase) {
    struct Case {
        const char* fields;
        const char* text;
    } cases[] = {
        {R"("tagName": "best")", "Best"},
        {R"("tagName": "best", "mayusculas": true)", "BEST"},
        {R"("tagName": "no_entry", "mayusculas": true)", "NO_ENTRY"},
        {R"("tagName": "")", "before"},  // an empty tag leaves the text alone
    };
    // Every round loads its own scene, so the text begins as "before" again. A tag without a row
    // is shown as itself, and the case option still applies: no_entry becomes NO_ENTRY.
    for (const auto& c : cases) {
        load(textWith("TextScript", c.fields));
        EXPECT_EQ(shown(), c.text) << c.fields;
    }
}

// The result has a capital only at its start: Best and Score join to "Best score". BEST has no
// row, so it stands for itself and is then lower-cased like the other later pieces.
TEST_F(LabelTest, MultiTagLabelJoinsItsPieces) {
    struct Case {
        const char* fields;
        const char* text;
    } cases[] = {
        {R"("tagsName": ["best", "score"])", "Best score"},
        {R"("tagsName": ["best", "score"], "mayusculas": true)", "BEST SCORE"},
        {R"("tagsName": ["best", "score"], "espacios": false)", "Bestscore"},
        {R"("tagsName": ["first", "", "second"])", "First  second"},  // the empty piece still adds its space
        {R"("tagsName": ["lead", "best"])", "Lead best"},             // white space at both ends never shows
        {R"("tagsName": ["score", "BEST"])", "Score best"},           // a missing tag is a piece like any other
    };
    for (const auto& c : cases) {
        load(textWith("TextScriptNew", c.fields));
        EXPECT_EQ(shown(), c.text) << c.fields;
    }
}

TEST_F(LabelTest, MultiTagLabelWithoutTagsWarnsEvenWithTheDebugSwitchOff) {
    Logs::isDebug = false;
    // Has to exist before the load, because it collects just the lines written while it lives.
    LogCapture log;
    load(textWith("TextScriptNew", R"("tagsName": [])"));
    EXPECT_EQ(shown(), "before");
    EXPECT_TRUE(log.has(engine::log::Level::Warning, "idioma tagName == \"\" L"));
}

TEST_F(LabelTest, WritesToTheFirstActiveTextBelowAnObjectWithoutText) {
    load(R"({"objects": [{"name": "Button", "components": [{"type": "TextScript", "tagName": "ok"}],
      "children": [{"name": "Hidden", "active": false, "components": [{"type": "Text", "text": "h"}]},
                   {"name": "Icon", "children": [{"name": "Label", "components": [{"type": "Text", "text": "l"}]}]},
                   {"name": "Other", "components": [{"type": "Text", "text": "o"}]}]},
     {"name": "Lonely", "components": [{"type": "TextScript", "tagName": "ok"}, {"type": "TextScriptNew", "tagsName": ["ok"]}]}]})");
    // Hidden comes first but is inactive, so it is passed over. Label gets the text before Other
    // does, which shows that the search goes down into Icon before it moves on to the next
    // sibling.
    EXPECT_EQ(shown("Button/Hidden"), "h");
    EXPECT_EQ(shown("Button/Icon/Label"), "OK");
    EXPECT_EQ(shown("Button/Other"), "o");
    // Without any text control the labels do nothing (and do not fail).
}

TEST_F(LabelTest, SetTagNameRefreshesAtOnceButAnEmptyTagLeavesTheText) {
    load(textWith("TextScript", R"("tagName": "best")"));
    auto* label = comp<TextScript>("L");
    label->setTagName("score");
    EXPECT_EQ(shown(), "Score");
    // The empty tag is stored all the same; only the refresh of the text is left out.
    label->setTagName("");
    EXPECT_EQ(label->tagName, "");
    EXPECT_EQ(shown(), "Score");
}

TEST_F(LabelTest, LabelsTakeTheCurrentLanguageEachTimeTheyAreShown) {
    load(R"({"objects": [{"name": "Panel", "children": [
      {"name": "One", "components": [{"type": "Text"}, {"type": "TextScript", "tagName": "best"}]},
      {"name": "Many", "components": [{"type": "Text"}, {"type": "TextScriptNew", "tagsName": ["best", "score"]}]}]}]})");
    EXPECT_EQ(shown("Panel/One"), "Best");
    Idioma::saveIdioma("es");
    // Hiding and showing the parent is enough to make both labels below it look their tags up
    // again, now in Spanish.
    find("Panel")->setActive(false);
    find("Panel")->setActive(true);
    EXPECT_EQ(shown("Panel/One"), "Mejor");
    EXPECT_EQ(shown("Panel/Many"), "Mejor puntuación");
}

TEST_F(LabelTest, ALanguageSwitchRefreshesTheSingleTagLabelsOnTextsAndButtonsThatAreShown) {
    load(R"({"objects": [
      {"name": "OnText", "components": [{"type": "Text"}, {"type": "TextScript", "tagName": "best"}]},
      {"name": "OnButton", "components": [{"type": "Image"}, {"type": "Button"}, {"type": "TextScript", "tagName": "ok"}],
       "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
      {"name": "OnPanel", "components": [{"type": "TextScript", "tagName": "score"}],
       "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
      {"name": "Joined", "components": [{"type": "Text"}, {"type": "TextScriptNew", "tagsName": ["best", "score"]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Text"}, {"type": "TextScript", "tagName": "first"}]},
      {"name": "Idioma", "components": [{"type": "Idioma"}]}]})");
    Idioma::changeLanguageStatic("es");
    EXPECT_EQ(Idioma::getIdioma(), "es");
    EXPECT_EQ(shown("OnText"), "Mejor");
    EXPECT_EQ(shown("OnButton/Text"), "Aceptar");
    EXPECT_EQ(shown("OnPanel/Text"), "Score");  // neither a text nor a button: refreshed when next shown
    EXPECT_EQ(shown("Joined"), "Best score");   // multi-tag labels too
    // This label was inactive during the switch and takes Spanish when it is activated.
    find("Hidden")->setActive(true);
    EXPECT_EQ(shown("Hidden"), "Primero");
    // The component operation for controls does the same.
    comp<Idioma>("Idioma")->changeLanguage("en");
    EXPECT_EQ(shown("OnText"), "Best");
    EXPECT_EQ(shown("OnButton/Text"), "OK");
}

}  // namespace
