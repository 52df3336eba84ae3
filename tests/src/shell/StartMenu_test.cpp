// The start screen's menu, about dialog, settings, language picker and back key, on the shipped layout.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "../i18n/TranslationFixture.h"
#include "coins/CoinsHelper.h"
#include "coins/DailyCoinsManager.h"
#include "common/Logs.h"
#include "device/Clipboard.h"
#include "device/Util.h"
#include "engine/io/Package.h"
#include "engine/render/sdl/Renderer.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "i18n/DialogChangeLanguage.h"
#include "i18n/Idioma.h"
#include "i18n/TextToSpeechZorvan.h"
#include "shell/BackButton.h"
#include "shell/ButtonDropdown.h"
#include "shell/ComponentSo.h"
#include "shell/DialogAbout.h"
#include "shell/DialogDefault.h"
#include "shell/DialogDefaultColors.h"
#include "shell/DialogSettings.h"
#include "shell/PlaySettings.h"
#include "support/EngineFixture.h"

namespace {

const engine::Color kWhite{1, 1, 1, 1};
// The colour expected on the current language's flag and on the about dialog's OK button.
const engine::Color kHighlight = engine::parseColor("#ffd54f");
// The order is that of DialogChangeLanguage::languages(), and positions count: "fr" at index 2
// belongs to buttons[2] and to the third entry of banderas in kPicker.
const char* kCodes[] = {"es", "en", "fr", "it", "de", "pt", "ru", "hu", "ca", "ro", "pl", "nl", "th", "no"};

// Runs the start screen through taps and the back key and reads the result from objects, settings
// and recorded calls. Translations, the coin text and the debug switch are static, so they are
// reset around each test and not left to a new engine.
class StartMenuTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Idioma::resetTranslations();
        CoinsHelper::textCoinsStatic.reset();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Idioma::resetTranslations();
        // Also static, so it is put back to true for whatever test runs next.
        Logs::isDebug = true;
    }
    // The code is stored before the scene opens, so the labels come up in that language from the
    // start.
    void open(const std::string& code = "en") {
        prefs().setString("IDIOMA", code);
        eng->openScene("MainScene");
        frames(2);
    }
    // Taps the centre of the object where it is at this moment, so a panel that slides must have
    // come to rest first. The ASSERT leaves only this helper when the object is missing; the
    // calling test goes on with its next line.
    void tap(const std::string& path) {
        auto* g = find(path);
        ASSERT_NE(g, nullptr) << path;
        auto r = g->worldRect();
        eng->input().injectTap(r.x + r.w / 2, r.y + r.h / 2);
        frames(3);
    }
    void back() {
        eng->input().injectKey(engine::Key::Escape);
        frames(2);
    }
    // The part that slides. The component that moves it sits on the parent, which menu() returns.
    engine::GameObject* panel() { return find("Canvas/ButtonDropdown/VerticalLayout"); }
    ButtonDropdown* menu() { return comp<ButtonDropdown>("Canvas/ButtonDropdown"); }
    engine::GameObject* aboutBody() { return find("Canvas/DialogAbout/Body"); }
    // The child that is shown and hidden. The DialogChangeLanguage component sits on its parent,
    // so the picker can react to its button while this child is inactive.
    engine::GameObject* languages() { return find("Canvas/DialogChangeLanguage/Dialog"); }
    engine::Button* flag(const std::string& code) {
        return comp<engine::Button>("Canvas/DialogChangeLanguage/Dialog/ImageBackground/GridFlags/Flag_" + code);
    }
    std::string entryLabel(const std::string& entry) {
        return comp<engine::Text>("Canvas/ButtonDropdown/VerticalLayout/" + entry + "/Text")->text;
    }
    // The menu button is a toggle, so this opens the menu only if it is closed. The second of
    // running time lets the slide end, as tap() aims at the place where an entry is when called.
    void openMenuAndSettle() {
        tap("Canvas/TopBar/ButtonMenu");
        eng->runSeconds(1);
    }
};

TEST_F(StartMenuTest, TheMenuRestsOutOfSightAndTheMenuButtonSlidesItIntoViewAndBack) {
    open();
    EXPECT_FLOAT_EQ(panel()->rect().pos.y, 200);
    // The sum of y and height is the panel's lower edge, so the whole panel has to lie above 200
    // and not just its top.
    EXPECT_LE(panel()->worldRect().y + panel()->worldRect().h, 200) << "hidden under the top bar";
    EXPECT_FALSE(menu()->isShown());
    openMenuAndSettle();
    EXPECT_TRUE(menu()->isShown());
    EXPECT_FLOAT_EQ(panel()->rect().pos.y, 1220);
    EXPECT_EQ(entryLabel("ButtonShare"), "Share");
    EXPECT_EQ(entryLabel("ButtonLanguage"), "Choose language");
    EXPECT_EQ(entryLabel("ButtonHowToPlay"), "How to play");
    EXPECT_EQ(entryLabel("ButtonStatistics"), "Statistics");
    // The same button takes the panel back, from 1220 to its rest place at 200.
    tap("Canvas/TopBar/ButtonMenu");
    eng->runSeconds(1);
    EXPECT_FLOAT_EQ(panel()->rect().pos.y, 200);
}

// A tap anywhere off the open panel closes the menu and does nothing else; with the menu closed the
// same tap does what it always did.
TEST_F(StartMenuTest, ATapOffTheOpenMenuClosesItAndNothingElse) {
    open();
    openMenuAndSettle();
    ASSERT_TRUE(menu()->isShown());
    tap("Canvas/ButtonMode7");
    eng->runSeconds(1);
    EXPECT_FALSE(menu()->isShown());
    EXPECT_FLOAT_EQ(panel()->rect().pos.y, 200);
    EXPECT_EQ(eng->sceneName(), "MainScene") << "the tap only closed the menu";
    // The same tap again as a cross-check: now it must start a game. That shows the first tap did
    // not simply miss the button but was held back by the open menu.
    tap("Canvas/ButtonMode7");
    eng->runSeconds(1);
    EXPECT_EQ(eng->sceneName(), "GameScene");
}

TEST_F(StartMenuTest, EveryEntryClosesTheMenuBeforeItsAction) {
    // An empty url marks the entry whose address is put together in the loop.
    struct Case {
        const char* entry;
        std::string url;
    } cases[] = {{"ButtonSendMail", ""},  // the report e-mail, filled in below
                 {"ButtonRate", "https://play.google.com/store/apps/details?id=com.zorvan.lumetto"},
                 {"ButtonMyAPPs", "https://play.google.com/store/apps/developer?id=Zorvan+Games"}};
    for (auto& c : cases) {
        // The list of opened addresses is compared as a whole with a single entry, so each case
        // needs an engine whose list starts empty.
        makeEngine();
        Idioma::resetTranslations();
        eng->services().identity.version = "1.2";
        // The address is percent-encoded, with %20 for a space and %0d%0a for a line break. Its
        // body contains the code "en", which open() stores by default, and the version 1.2 set
        // just above, so a change to either must be repeated in this text.
        if (c.url.empty())
            c.url = "mailto:" + Util::supportEmail() +
                    "?subject=Game%20bugs&body=%0d%0acom.zorvan.lumetto%0d%0aen%0d%0a%0d%0a---%20Lumetto%201.2%20---%"
                    "0d%0a%0d%0a";
        open();
        openMenuAndSettle();
        tap("Canvas/ButtonDropdown/VerticalLayout/" + std::string(c.entry));
        EXPECT_FALSE(menu()->isShown()) << c.entry;
        EXPECT_EQ(urls->opened, std::vector<std::string>{c.url}) << c.entry;
    }
}

// Headless there is no system clipboard: the toast says the invitation was not copied.
TEST_F(StartMenuTest, ShareOnTheDesktopCopiesTheInvitationAndSaysSo) {
    // Today's midnight in dailyCoins marks the daily coins as already given. Otherwise their toast
    // could be the one found below in place of the toast about sharing.
    prefs().setString("dailyCoins", std::to_string(DailyCoinsManager::midnightTicks(std::time(nullptr))));
    open("fr");
    openMenuAndSettle();
    tap("Canvas/ButtonDropdown/VerticalLayout/ButtonShare");
    EXPECT_FALSE(menu()->isShown());
    // The text can be read back here even without a system clipboard, so the invitation is checked
    // although the toast reports that it was not copied.
    EXPECT_EQ(Clipboard::getText(), Util::invitationText() + " " + Util::getDownloadLink());
    EXPECT_NE(Clipboard::getText().find("Lumetto"), std::string::npos);
    EXPECT_NE(Clipboard::getText().find("/store/apps/details?id=com.zorvan.lumetto"), std::string::npos);
    auto* toast = eng->scene()->findActive("TextToast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getComponent<engine::Text>()->text, "L'invitation n'a pas pu être copiée : pas de presse-papiers");
    // On the desktop sharing goes through the clipboard alone and opens no address.
    EXPECT_TRUE(urls->opened.empty());
}

TEST_F(StartMenuTest, TheAboutDialogShowsIconNameVersionAndMakerFreshEachTime) {
    open();
    ASSERT_FALSE(aboutBody()->activeSelf());
    openMenuAndSettle();
    tap("Canvas/ButtonDropdown/VerticalLayout/ButtonAbout");
    EXPECT_FALSE(menu()->isShown());
    ASSERT_TRUE(aboutBody()->activeInHierarchy());
    // Ends with a slash so that child names can be appended. Where the panel itself is meant, the
    // last character is cut off again.
    const std::string bg = "Canvas/DialogAbout/Body/ImageBackground/";
    EXPECT_EQ(comp<engine::Image>(bg + "ImageAppLogo")->sprite, "assets/art/ic_launcher.svg");
    EXPECT_TRUE(eng->package()->has("assets/art/ic_launcher.svg"));
    EXPECT_EQ(comp<engine::Text>(bg + "TextAppName")->text, "Lumetto");
    EXPECT_EQ(comp<engine::Text>(bg + "TextVersion")->text, eng->services().identity.version);
    EXPECT_EQ(comp<engine::Text>(bg + "TextDeveloped")->text, "Zorvan");
    EXPECT_EQ(comp<engine::Text>(bg + "ButtonOK/Text")->text, "OK");
    // The frame's colours: navy panel, yellow button with a navy label.
    EXPECT_EQ(comp<engine::Image>(bg.substr(0, bg.size() - 1))->color, engine::parseColor("#1e2a5a"));
    EXPECT_EQ(comp<engine::Button>(bg + "ButtonOK")->normalColor, kHighlight);

    tap(bg + "ButtonOK");
    EXPECT_FALSE(aboutBody()->activeSelf());
    // The version changes between two showings of the same dialog. Reading 9.9 afterwards shows
    // that the text is filled in at each opening and not once when the scene starts.
    eng->services().identity.version = "9.9";
    openMenuAndSettle();
    tap("Canvas/ButtonDropdown/VerticalLayout/ButtonAbout");
    ASSERT_TRUE(aboutBody()->activeInHierarchy());
    EXPECT_EQ(comp<engine::Text>(bg + "TextVersion")->text, "9.9");
}

TEST_F(StartMenuTest, TheLanguageButtonShowsTheCurrentFlagAndTheDialogHighlightsIt) {
    open("ca");
    EXPECT_EQ(comp<engine::Text>("Canvas/TextIdioma")->text, "Català");
    EXPECT_EQ(comp<engine::Image>("Canvas/ButtonLanguage")->sprite, "assets/art/flag_ca.svg");
    ASSERT_FALSE(languages()->activeSelf());
    tap("Canvas/ButtonLanguage");
    ASSERT_TRUE(languages()->activeInHierarchy());
    for (const char* c : kCodes) {
        ASSERT_NE(flag(c), nullptr) << c;
        // Checks the whole row of flags, so a second highlighted flag fails as well as a missing
        // highlight.
        EXPECT_EQ(flag(c)->normalColor, std::string(c) == "ca" ? kHighlight : kWhite) << c;
        EXPECT_TRUE(eng->package()->has(std::string("assets/art/flag_") + c + ".svg")) << c;
    }
    // Every control of the dialog is at least 144 reference pixels on its smaller side.
    std::vector<engine::Button*> buttons;
    languages()->getComponentsInChildren(buttons);
    // The 14 flags and the close button. A further button in the dialog changes this count.
    EXPECT_EQ(buttons.size(), 15u);
    for (auto* b : buttons) {
        auto r = b->gameObject().worldRect();
        EXPECT_GE(std::min(r.w, r.h), 144.f) << b->gameObject().name();
    }
}

TEST_F(StartMenuTest, AFlagSwitchesTheLanguageAtOnceAndLeavesTheDialogOpen) {
    // Reading aloud is turned on first, since the test expects the speech engine to be set up
    // again for the new language.
    TextToSpeechZorvan::saveSound(true);
    open("en");
    openMenuAndSettle();
    tap("Canvas/ButtonDropdown/VerticalLayout/ButtonLanguage");
    EXPECT_FALSE(menu()->isShown());
    ASSERT_TRUE(languages()->activeInHierarchy());
    // Drops the calls made while the screen opened. The exact comparison further down then covers
    // just what the flag press caused: one init with the French voice.
    speech->calls.clear();
    tap("Canvas/DialogChangeLanguage/Dialog/ImageBackground/GridFlags/Flag_fr");
    EXPECT_EQ(prefs().getString("IDIOMA"), "fr");
    EXPECT_TRUE(languages()->activeInHierarchy());
    EXPECT_EQ(flag("fr")->normalColor, kHighlight);
    EXPECT_EQ(flag("en")->normalColor, kWhite);
    EXPECT_EQ(comp<engine::Text>("Canvas/TextIdioma")->text, "Français");
    EXPECT_EQ(comp<engine::Image>("Canvas/ButtonLanguage")->sprite, "assets/art/flag_fr.svg");
    EXPECT_EQ(entryLabel("ButtonShare"), "Partager");
    EXPECT_EQ(comp<engine::Text>("Canvas/DialogChangeLanguage/Dialog/ImageBackground/Title")->text,
              "Choisir la langue");
    EXPECT_EQ(speech->calls, (std::vector<std::string>{"init fr-FR com.google.android.tts"}));
    // Every one of the 14 is reachable.
    for (const char* c : kCodes) {
        // The dialog is not opened again between the taps, so each flag that works also shows that
        // the one before left it open.
        tap(std::string("Canvas/DialogChangeLanguage/Dialog/ImageBackground/GridFlags/Flag_") + c);
        EXPECT_EQ(prefs().getString("IDIOMA"), c);
    }
    tap("Canvas/DialogChangeLanguage/Dialog/ImageBackground/ButtonClose");
    EXPECT_FALSE(languages()->activeSelf());
}

// The picker on its own: the log line, and a stored code outside the list.
const char* kPicker = R"({"objects": [{"name": "Canvas", "rect": {"stretch": true}, "children": [
  {"name": "Language", "components": [{"type": "Image", "sprite": "old.svg"}, {"type": "Button"}]},
  {"name": "Name", "components": [{"type": "Text", "text": "old"}]},
  {"name": "DialogChangeLanguage", "components": [{"type": "DialogChangeLanguage", "ButtonLanguage": "Canvas/Language",
    "textIdioma": "Canvas/Name", "gridLayout": "Canvas/DialogChangeLanguage/Dialog/Panel/Grid",
    "banderas": ["f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13"]}],
   "children": [{"name": "Dialog", "active": false, "children": [{"name": "Panel", "children": [{"name": "Grid", "children": [
    {"name": "B0", "components": [{"type": "Button"}]}, {"name": "B1", "components": [{"type": "Button"}]},
    {"name": "B2", "components": [{"type": "Button"}]}, {"name": "B3", "components": [{"type": "Button"}]},
    {"name": "B4", "components": [{"type": "Button"}]}, {"name": "B5", "components": [{"type": "Button"}]},
    {"name": "B6", "components": [{"type": "Button"}]}, {"name": "B7", "components": [{"type": "Button"}]},
    {"name": "B8", "components": [{"type": "Button"}]}, {"name": "B9", "components": [{"type": "Button"}]},
    {"name": "B10", "components": [{"type": "Button"}]}, {"name": "B11", "components": [{"type": "Button"}]},
    {"name": "B12", "components": [{"type": "Button"}]}, {"name": "B13", "components": [{"type": "Button"}]}]}]}]}]}]}]})";

TEST_F(StartMenuTest, TheListIsAsWrittenAndAPressLogsTheNewCode) {
    const auto list = DialogChangeLanguage::languages();
    ASSERT_EQ(list.size(), 14u);
    // The list is compared by position because the flag buttons and pictures are matched to the
    // languages by index.
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(list[i].idiomaID, kCodes[i]);
    EXPECT_EQ(list[5].idiomaText, "Portugues");
    EXPECT_EQ(list[6].idiomaText, "P\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9") << "a Latin P, then Cyrillic";
    EXPECT_EQ(list[12].idiomaText, "ไทย");

    LogCapture log;
    Logs::isDebug = true;
    prefs().setString("IDIOMA", "en");
    load(kPicker);
    frames(1);
    EXPECT_EQ(comp<engine::Text>("Canvas/Name")->text, "English");
    // "en" has index 1 in the list, so the picture is f1. The click on buttons[2] below picks "fr"
    // and gives f2.
    EXPECT_EQ(comp<engine::Image>("Canvas/Language")->sprite, "f1");
    // The button is clicked directly while the Dialog child is still hidden. The text and the
    // picture are checked without a frame in between, so the change must be complete when click()
    // returns.
    comp<DialogChangeLanguage>("Canvas/DialogChangeLanguage")->buttons[2]->click();
    EXPECT_TRUE(log.has(engine::log::Level::Info, "changeIdioma() fr"));
    EXPECT_EQ(comp<engine::Text>("Canvas/Name")->text, "Français");
    EXPECT_EQ(comp<engine::Image>("Canvas/Language")->sprite, "f2");
}

// A flag keeps the listeners others put on it (a click sound, the layout's own) across showings,
// and its language listener is not doubled.
TEST_F(StartMenuTest, ShowingThePickerAgainKeepsTheFlagsOtherListeners) {
    prefs().setString("IDIOMA", "en");
    load(kPicker);
    frames(1);
    auto* picker = comp<DialogChangeLanguage>("Canvas/DialogChangeLanguage");
    int clicks = 0;
    // Stands for a listener that does not belong to the picker. It is added after the picker has
    // set up its buttons, so clearing a button's listeners at the next showing would lose it.
    picker->buttons[2]->onClick.addListener([&clicks] { ++clicks; });
    LogCapture log;
    Logs::isDebug = true;
    for (int showing = 0; showing < 2; ++showing) {
        // Switches the object that carries the component, not the Dialog child, so the component
        // itself is disabled and enabled again. Two rounds after the first showing would leave
        // three language listeners if each showing added one.
        find("Canvas/DialogChangeLanguage")->setActive(false);
        find("Canvas/DialogChangeLanguage")->setActive(true);
    }
    picker->buttons[2]->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(prefs().getString("IDIOMA"), "fr");
    // Counts equal lines instead of asking whether one exists, because a doubled listener would
    // store the same code and be visible only in the number of log lines.
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                         std::pair{engine::log::Level::Info, std::string("changeIdioma() fr")}),
              1);
}

TEST_F(StartMenuTest, AStoredCodeOutsideTheListSetsNoFlagAndLeavesEveryFlagWhite) {
    // No entry of the list has this code, so there is no index to pick a name or picture with. The
    // layout's "old" and "old.svg" must therefore survive.
    prefs().setString("IDIOMA", "zz");
    load(kPicker);
    frames(1);
    EXPECT_EQ(comp<engine::Text>("Canvas/Name")->text, "old");
    EXPECT_EQ(comp<engine::Image>("Canvas/Language")->sprite, "old.svg");
    // The language button must still open the dialog, since picking a flag there is the way back
    // to a listed code.
    comp<engine::Button>("Canvas/Language")->click();
    auto* picker = comp<DialogChangeLanguage>("Canvas/DialogChangeLanguage");
    EXPECT_TRUE(find("Canvas/DialogChangeLanguage/Dialog")->activeInHierarchy());
    // Without the count, an empty list of buttons would pass the loop below unseen.
    ASSERT_EQ(picker->buttons.size(), 14u);
    for (auto& b : picker->buttons) EXPECT_EQ(b->normalColor, kWhite);
}

TEST_F(StartMenuTest, AMenuWithoutOneEntryStillRunsTheOthers) {
    load(
        R"({"objects": [{"name": "Menu", "components": [{"type": "ButtonDropdown", "panelDropdown": "Menu/VerticalLayout"}],
      "children": [{"name": "VerticalLayout", "rect": {"pos": [0, 300]}, "children": [
        {"name": "ButtonSendMail", "components": [{"type": "Button"}], "children": [{"name": "T", "components": [{"type": "Text"}]}]},
        {"name": "ButtonRate", "components": [{"type": "Button"}]}]}]}]})");
    frames(1);
    auto* m = comp<ButtonDropdown>("Menu");
    // The layout has no object for this entry, so its reference stays null. The remaining entries
    // must get their listeners all the same.
    EXPECT_EQ(m->buttonMyApps.get(), nullptr);
    EXPECT_FLOAT_EQ(find("Menu/VerticalLayout")->rect().pos.y, 55) << "jump mode starts at the up place";
    // Each entry toggles the panel, whatever its state. The panel starts at 55, so this click
    // sends it to -725 and the next one brings it back.
    m->buttonSendMail->click();
    EXPECT_FLOAT_EQ(find("Menu/VerticalLayout")->rect().pos.y, -725);
    m->buttonRate->click();
    EXPECT_FLOAT_EQ(find("Menu/VerticalLayout")->rect().pos.y, 55);
    ASSERT_EQ(urls->opened.size(), 2u);
    // rfind with position 0 looks only at the start of the string, so the result 0 means the
    // address begins with mailto:.
    EXPECT_EQ(urls->opened[0].rfind("mailto:", 0), 0u);
    EXPECT_EQ(comp<engine::Text>("Menu/VerticalLayout/ButtonSendMail/T")->text, "Report a bug");
}

// The slide, stepped by hand: 780 units take 17 fixed steps of about 49.5, the last landing exactly.
TEST_F(StartMenuTest, TheSlideTakesSeventeenStepsForTheDefaultDistanceAndRestartsFromTheRestPlace) {
    load(
        R"({"objects": [{"name": "Menu", "components": [{"type": "ButtonDropdown", "panelDropdown": "Menu/Panel", "isMoviment": true}],
      "children": [{"name": "Panel", "rect": {"pos": [12, 300]}}]}]})");
    frames(1);
    auto* m = comp<ButtonDropdown>("Menu");
    auto* p = find("Menu/Panel");
    EXPECT_FLOAT_EQ(p->rect().pos.y, 300) << "sliding mode stays where the layout put it";
    // A press first puts the panel on the rest place it will leave, here from the layout's 300 to
    // 55, and the movement follows later.
    m->MovePanel();
    EXPECT_FLOAT_EQ(p->rect().pos.y, 55);
    frames(1);  // the slide starts on the next frame
    ASSERT_TRUE(m->move);
    // The frame that started the slide may already have moved the panel. Position and velocity are
    // put back so that the steps counted below begin at exactly 55 and from standstill.
    p->rect().pos.y = 55;
    m->velocity = {};
    std::vector<float> at;
    // One step more than the slide needs: at[0] is the position after the first step, at[16] after
    // the 17th, and at[17] shows that the panel then stays on its place.
    for (int i = 0; i < 18; ++i) {
        m->fixedUpdate();
        at.push_back(p->rect().pos.y);
    }
    EXPECT_NEAR(55 - at[0], 49.5, 0.01);
    for (int i = 1; i < 15; ++i) EXPECT_NEAR(at[i - 1] - at[i], 49.5, 0.01) << "step " << i + 1;
    // Fifteen full steps of 49.5 cover 742.5 of the 780 units, which puts at[14] near -687.5. The
    // remaining 37.5 are less than a full step, yet the 16th does not finish them, as the panel
    // slows down before it arrives.
    EXPECT_GT(at[15], -725.f);
    EXPECT_NEAR(at[16], -725, 0.001) << "at rest after 17 steps";
    EXPECT_EQ(at[17], -725.f) << "and exactly on the place at the next";
    // The slide changes y alone; x keeps the layout's value.
    EXPECT_FLOAT_EQ(p->rect().pos.x, 12);

    // A press during a slide jumps to the rest place the slide left, then slides the other way.
    m->MovePanel();  // up, from the down place
    for (int i = 0; i < 5; ++i) m->fixedUpdate();
    // The panel must be strictly between its two places, or the press below would not come in the
    // middle of a slide.
    ASSERT_GT(p->rect().pos.y, -725);
    ASSERT_LT(p->rect().pos.y, 55);
    m->MovePanel();
    // The interrupted slide was heading for 55. The press puts the panel there at once, and the
    // steps after the next frame take it down again.
    EXPECT_FLOAT_EQ(p->rect().pos.y, 55);
    frames(1);
    for (int i = 0; i < 3; ++i) m->fixedUpdate();
    EXPECT_LT(p->rect().pos.y, 55);
    EXPECT_FALSE(m->isOpen);
}

// One engine runs through all the layers in turn, so each must be fully closed before the next
// part. A layer left open would swallow a later back press, and the quit expected at the end would
// not come.
TEST_F(StartMenuTest, BackClosesTheOpenLayerFirstAndQuitsOnlyWhenNothingIsOpen) {
    open();
    openMenuAndSettle();
    back();
    EXPECT_FALSE(eng->quitRequested());
    EXPECT_FALSE(menu()->isShown()) << "back closes the menu";

    openMenuAndSettle();
    tap("Canvas/ButtonDropdown/VerticalLayout/ButtonAbout");
    ASSERT_TRUE(aboutBody()->activeInHierarchy());
    back();
    EXPECT_FALSE(eng->quitRequested());
    EXPECT_FALSE(aboutBody()->activeSelf());
    eng->runSeconds(1);  // the menu slides back up out of the way

    // Remembered so that leaving the picker with back can be shown to keep the stored language.
    const std::string language = prefs().getString("IDIOMA");
    tap("Canvas/ButtonLanguage");
    ASSERT_TRUE(languages()->activeInHierarchy());
    back();
    EXPECT_FALSE(eng->quitRequested());
    EXPECT_FALSE(languages()->activeSelf());
    EXPECT_EQ(prefs().getString("IDIOMA"), language) << "nothing stored";

    // The leaderboard is not part of the start screen's layout but is created from a template on
    // top of it. Back must treat it like the scene's own layers and remove its tagged object.
    ASSERT_NE(eng->instantiate("CanvasLeaderboard"), nullptr);
    frames(1);
    back();
    EXPECT_FALSE(eng->quitRequested());
    EXPECT_TRUE(eng->scene()->findWithTag("GameServicesScreen").empty());

    back();
    EXPECT_TRUE(eng->quitRequested()) << "with nothing open, the start screen's back quits";
}

// On the results screen an unused back press leads to MainScene. The first press must therefore be
// spent on closing the achievements, and only the second may leave the scene.
TEST_F(StartMenuTest, BackWithTheAchievementsOpenOnTheResultsScreenClosesThemAndStays) {
    prefs().setString("IDIOMA", "en");
    eng->openScene("FinishGameScene");
    frames(2);
    ASSERT_NE(eng->instantiate("CanvasAchievements"), nullptr);
    frames(1);
    back();
    EXPECT_EQ(eng->sceneName(), "FinishGameScene");
    EXPECT_TRUE(eng->scene()->findWithTag("GameServicesScreen").empty());
    back();
    EXPECT_EQ(eng->sceneName(), "MainScene");
}

TEST_F(StartMenuTest, TheReadAloudSwitchTurnsReadingOnAndOff) {
    open();
    openMenuAndSettle();
    // The whole row is tapped, while the picture that shows the state sits on its Toggle child.
    const std::string sw = "Canvas/ButtonDropdown/VerticalLayout/SwitchReadAloud";
    EXPECT_EQ(comp<engine::Image>(sw + "/Toggle")->sprite, "assets/art/toggle_off.svg");
    EXPECT_EQ(comp<engine::Text>(sw + "/Text")->text, "Read aloud");
    tap(sw);
    EXPECT_TRUE(TextToSpeechZorvan::isSound());
    EXPECT_EQ(comp<engine::Image>(sw + "/Toggle")->sprite, "assets/art/toggle_on.svg");
    EXPECT_TRUE(menu()->isShown()) << "the switch leaves the menu open";
    tap(sw);
    EXPECT_FALSE(TextToSpeechZorvan::isSound());
    // Reads the store itself, so the switch must have written the new state and not merely changed
    // it in memory.
    EXPECT_EQ(prefs().getInt("sonido"), 0);
}

// The start screen's buttons click as the other screens' do, behind the sound switch.
TEST_F(StartMenuTest, TheStartScreensButtonsClickOnlyWithSoundOn) {
    // Counts the click sounds recorded since the list was last cleared.
    auto clicks = [&] {
        return std::count(eng->audio().played.begin(), eng->audio().played.end(), "assets/sounds/click.wav");
    };
    for (bool sound : {false, true}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        // Stored before the scene opens, so the buttons find the wanted state from the start.
        ComponentSo::saveSound(sound);
        open();
        // Leaves out anything played while the screen opened or in the previous round.
        eng->audio().played.clear();
        openMenuAndSettle();
        EXPECT_EQ(clicks(), sound ? 1 : 0);
        tap("Canvas/ButtonDropdown/VerticalLayout/ButtonSettings");
        eng->runSeconds(0.5);
        // The count keeps running within a round: the menu button made it 1, the settings entry
        // makes it 2.
        EXPECT_EQ(clicks(), sound ? 2 : 0);
        tap("Canvas/DialogSettings/Body/ImageBackground/ButtonClose");
        tap("Canvas/ButtonMode3");
        // Two taps lie between this check and the last one, but the count goes from 2 to 3: the
        // close button and the mode button together add one click.
        EXPECT_EQ(clicks(), sound ? 3 : 0);
    }
}

TEST_F(StartMenuTest, TheStartScreenGrantsTheDailyCoinsOnItsCounter) {
    open();
    EXPECT_FALSE(eng->scene()->findWithTag("Toast").empty());
    eng->runSeconds(4);
    // A first start begins with 250 coins, so 260 means that the daily 10 were added once. The
    // four seconds before leave time for the toast and the counter to finish.
    EXPECT_EQ(CoinsHelper::getCoins(), 260);
    EXPECT_EQ(prefs().getString("dailyCoins"), std::to_string(DailyCoinsManager::midnightTicks(std::time(nullptr))));
    makeEngine();
    Idioma::resetTranslations();
    CoinsHelper::textCoinsStatic.reset();
    // Fills the new store as a second start on the same day would find it, with today's midnight
    // and 260 coins. Neither the amount may change nor a toast appear.
    prefs().setString("dailyCoins", std::to_string(DailyCoinsManager::midnightTicks(std::time(nullptr))));
    CoinsHelper::saveCoins(260);
    prefs().setInt("firts_time_coins_1", 1);
    open();
    eng->runSeconds(4);
    EXPECT_EQ(CoinsHelper::getCoins(), 260);
    EXPECT_TRUE(eng->scene()->findWithTag("Toast").empty());
}

// The settings dialog: its entry in the menu, every option stored and shown, and the text size
// reaching what is drawn.

const std::string kSettingsBody = "Canvas/DialogSettings/Body";
// Built from kSettingsBody when the program starts, so it has to stay below that constant: within
// a file such objects are initialised in the order they are written.
const std::string kPanel = kSettingsBody + "/ImageBackground/";

// Adds helpers for the settings dialog to the start screen's fixture. They rely on the layout's
// naming, in which a row holds one button per value.
class DialogSettingsTest : public StartMenuTest {
protected:
    void openDialog() {
        openMenuAndSettle();
        tap("Canvas/ButtonDropdown/VerticalLayout/ButtonSettings");
        // Gives the menu time to slide away after its entry was tapped, so that the dialog's rows
        // can be tapped next.
        eng->runSeconds(0.5);
    }
    // A button's name ends in the value it stores, so the row RowGameTime and 400 give
    // RowGameTime/Choice400. The result is null if the row has no such choice.
    engine::Button* choice(const std::string& row, int32_t v) {
        return comp<engine::Button>(kPanel + row + "/Choice" + std::to_string(v));
    }
    std::string text(const std::string& path) {
        auto* t = comp<engine::Text>(path);
        return t ? t->text : "<none>";
    }
    // The chosen state is read from what the player sees: the button carries the canvas's button
    // colour. The choice must exist, as it is used without a check.
    bool chosen(const std::string& row, int32_t v) {
        const auto* colours = comp<DialogDefaultColors>("Canvas");
        return choice(row, v)->normalColor == colours->colorButtons;
    }
};

TEST_F(DialogSettingsTest, TheMenuEntryOpensEveryOptionLabelledInTheCurrentLanguage) {
    open("de");
    EXPECT_EQ(text("Canvas/ButtonDropdown/VerticalLayout/ButtonSettings/Text"), "Einstellungen");
    ASSERT_FALSE(find(kSettingsBody)->activeSelf());
    openDialog();
    ASSERT_TRUE(find(kSettingsBody)->activeInHierarchy());
    EXPECT_EQ(text(kPanel + "Title"), "Einstellungen");
    // One row of the dialog with its German label and, for each choice, the stored value and the
    // text on the button. In the two time rows 0 stands for switched off.
    struct Row {
        const char* name;
        const char* label;
        std::vector<std::pair<int32_t, std::string>> choices;
    } rows[] = {{"RowQuestionTime", "Zeit für die Frage", {{5, "5 s"}, {10, "10 s"}, {20, "20 s"}, {0, "Aus"}}},
                {"RowGameTime", "Spielzeit", {{200, "200 s"}, {400, "400 s"}, {0, "Aus"}}},
                {"RowFreshQuestions", "Neue Fragen zuerst", {{1, "An"}, {0, "Aus"}}},
                {"RowTextSize", "Textgröße", {{100, "100%"}, {125, "125%"}, {150, "150%"}}},
                {"RowSound", "Ton", {{1, "An"}, {0, "Aus"}}},
                {"RowReadAloud", "Vorlesen", {{1, "An"}, {0, "Aus"}}}};
    for (const Row& row : rows) {
        EXPECT_EQ(text(kPanel + row.name + "/Label"), row.label);
        for (const auto& [v, label] : row.choices) {
            ASSERT_NE(choice(row.name, v), nullptr) << row.name << v;
            EXPECT_EQ(text(kPanel + row.name + "/Choice" + std::to_string(v) + "/Text"), label) << row.name;
        }
    }
    // A new installation: the defaults are the ones chosen; read-aloud starts off.
    for (auto [row, v] : std::vector<std::pair<std::string, int32_t>>{{"RowQuestionTime", 5},
                                                                      {"RowGameTime", 200},
                                                                      {"RowFreshQuestions", 1},
                                                                      {"RowTextSize", 100},
                                                                      {"RowSound", 1},
                                                                      {"RowReadAloud", 0}})
        EXPECT_TRUE(chosen(row, v)) << row;
    tap(kPanel + "ButtonClose");
    EXPECT_FALSE(find(kSettingsBody)->activeSelf());
}

TEST_F(DialogSettingsTest, EachChoiceIsStoredUnderItsKeyAndShownAsTheChosenOne) {
    open();
    openDialog();
    // The default comes last in each list. Tapped first it would change nothing on a new
    // installation and prove little; tapped last it also shows that the way back to the default is
    // stored.
    struct Case {
        const char* row;
        const char* key;
        std::vector<int32_t> values;
    } cases[] = {{"RowQuestionTime", "assist_question_time", {10, 20, 0, 5}},
                 {"RowGameTime", "assist_game_time", {400, 0, 200}},
                 {"RowFreshQuestions", "fresh_questions", {0, 1}},
                 {"RowTextSize", "text_scale", {125, 150, 100}}};
    for (const Case& c : cases)
        for (int32_t v : c.values) {
            tap(kPanel + c.row + "/Choice" + std::to_string(v));
            // The fallback -1 is no choice in any of these rows, so a key that was not written
            // cannot pass for a value.
            EXPECT_EQ(prefs().getInt(c.key, -1), v) << c.row;
            EXPECT_TRUE(chosen(c.row, v)) << c.row << " " << v;
        }
    tap(kPanel + "RowSound/Choice0");
    // The last two rows are read through the classes that own the sound and the speech switch,
    // which shows that the dialog and those classes share one state.
    EXPECT_FALSE(ComponentSo::isSound());
    EXPECT_TRUE(chosen("RowSound", 0));
    tap(kPanel + "RowReadAloud/Choice1");
    EXPECT_TRUE(TextToSpeechZorvan::isSound());
    EXPECT_TRUE(chosen("RowReadAloud", 1));
    // Reopened, the dialog shows what is stored.
    tap(kPanel + "ButtonClose");
    // Tapping the settings entry had closed the menu, so the toggle in openDialog() opens it again
    // here.
    openDialog();
    EXPECT_TRUE(chosen("RowSound", 0));
    EXPECT_TRUE(chosen("RowReadAloud", 1));
    EXPECT_FALSE(chosen("RowSound", 1));
}

TEST_F(DialogSettingsTest, AStoredValueThatIsNotAChoiceReadsAsTheDefaultAndIsNeverWritten) {
    engine::SettingsStore& store = prefs();
    struct Case {
        // A reference to the option that PlaySettings itself holds, so the test uses the same key
        // and choices as the program.
        const PlaySettings::Option& o;
        // What is put in the store and what get() must return for it. For the question time 7 is
        // no choice and reads as the default 5; for the game time 0 is a choice and stays 0.
        int32_t stored, reads;
    } cases[] = {{PlaySettings::questionTime, 7, 5},  {PlaySettings::questionTime, 20, 20},
                 {PlaySettings::questionTime, -1, 5}, {PlaySettings::gameTime, 0, 0},
                 {PlaySettings::gameTime, 300, 200},  {PlaySettings::freshQuestions, 2, 1},
                 {PlaySettings::textScale, 200, 100}, {PlaySettings::textScale, 125, 125}};
    for (const Case& c : cases) {
        store.setInt(c.o.key, c.stored);
        EXPECT_EQ(PlaySettings::get(c.o), c.reads) << c.o.key << " " << c.stored;
        // No option in the table has 99 as a choice, so set() must refuse it. The check after it
        // compares with the raw stored value, which also shows that get() did not replace an
        // invalid 7 with 5 in the store.
        EXPECT_FALSE(PlaySettings::set(c.o, 99));
        EXPECT_EQ(store.getInt(c.o.key, 0), c.stored) << "a refused value is not written";
    }
    store.setInt("assist_question_time", 5);
    store.setInt("assist_game_time", 200);
    // Both times are at their defaults, and text_scale still holds 125 from the loop, so this also
    // shows that larger text does not make a game assisted. The following checks change one time
    // after the other; either is enough.
    EXPECT_FALSE(PlaySettings::isAssisted());
    store.setInt("assist_game_time", 400);
    EXPECT_TRUE(PlaySettings::isAssisted());
    store.setInt("assist_game_time", 200);
    store.setInt("assist_question_time", 0);
    EXPECT_TRUE(PlaySettings::isAssisted());
}

// The statistics show the bests of the games the settings now play, never one kind's points beside
// the other kind's level, whichever kind the game played last was.
TEST_F(DialogSettingsTest, TheStatisticsShowTheBestsOfTheKindOfGameTheSettingsPlay) {
    // The plain keys hold 12 and 5000, the assisted ones 21 and 9000. With four different numbers,
    // a level from one pair beside points from the other is noticed at once.
    prefs().setInt("LEVEL33en", 12);
    prefs().setInt("6en", 5000);
    prefs().setInt("ASSISTED_LEVEL33en", 21);
    prefs().setInt("ASSISTED_6en", 9000);
    const std::string row = "Canvas/DialogStatistics/Body/ImageBackground/Rows/Row3/";
    // Varies the kind of the last game and the game time independently. The time alone may decide:
    // 200 gives the plain pair, while 0, a game without a limit, counts as assisted, whatever
    // GAME_ASSISTED says.
    for (int lastGameAssisted : {1, 0})
        for (int32_t gameTime : {200, 0}) {
            SCOPED_TRACE(std::to_string(lastGameAssisted) + "/" + std::to_string(gameTime));
            prefs().setInt("GAME_ASSISTED", lastGameAssisted);
            prefs().setInt("assist_game_time", gameTime);
            open();
            openMenuAndSettle();
            tap("Canvas/ButtonDropdown/VerticalLayout/ButtonStatistics");
            eng->runSeconds(0.5);
            ASSERT_TRUE(find("Canvas/DialogStatistics/Body")->activeInHierarchy());
            EXPECT_EQ(text(row + "Level"), gameTime ? "12" : "21");
            EXPECT_EQ(text(row + "Points"), gameTime ? "5000" : "9000");
        }
}

// Drawn offscreen: the text size makes the start screen's texts bigger, and they stay in their boxes.
class DialogSettingsPictures : public DialogSettingsTest {
protected:
    // The tests of this class look at drawn pixels, so they need a display that really renders,
    // without a window.
    engine::EngineConfig::Display display() const override { return engine::EngineConfig::Display::Offscreen; }
    // White pixels of the "all topics" label inside its box, and elsewhere on its button.
    std::pair<int, int> labelInk() {
        std::pair<int, int> out{0, 0};
        const engine::RectF box = find("Canvas/ButtonMode7/Text")->worldRect();
        const engine::RectF button = find("Canvas/ButtonMode7")->worldRect();
        eng->captureScreen([&](SDL_Surface* s) {
            // Pixels per reference unit, needed because the rectangles are in reference units: at
            // a scale of 0.5, pixel 300 lies at 600.
            const float scale = eng->viewScale();
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x) {
                    // A row takes pitch bytes, which can be more than four times the width, so the
                    // row start must be computed from pitch. Each pixel takes four bytes.
                    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                    // Only nearly white pixels count, so the softened edges of the letters are
                    // mostly left out, in both measurements alike.
                    if (!(p[0] > 235 && p[1] > 235 && p[2] > 235)) continue;
                    const float rx = float(x) / scale, ry = float(y) / scale;
                    // Eight units to the left of the box are still counted, so text that runs out
                    // on that side is noticed. Above, below and to the right the button's own
                    // edges are the limit.
                    if (rx < box.x - 8 || rx >= button.x + button.w || ry < button.y || ry >= button.y + button.h)
                        continue;  // the picture's own white is left of the label
                    // One unit of tolerance on each side, as a pixel on the border may round to
                    // just outside the box.
                    const bool inside =
                        rx >= box.x - 1 && rx <= box.x + box.w + 1 && ry >= box.y - 1 && ry <= box.y + box.h + 1;
                    // The conditional yields the member itself and not a copy, so the increment
                    // reaches the pair.
                    ++(inside ? out.first : out.second);
                }
        });
        // The callback fills the result through a reference when the frame is captured, so the
        // frame must run before the function returns.
        frames(1);
        return out;
    }
};

TEST_F(DialogSettingsPictures, ALargerTextSizeDrawsBiggerTextInsideItsBoxFromTheNextStartOn) {
    // Marks the daily coins as given, so that no toast is drawn while the label's pixels are
    // counted.
    prefs().setString("dailyCoins", std::to_string(DailyCoinsManager::midnightTicks(std::time(nullptr))));
    open();
    const auto normal = labelInk();
    // Guards the comparison further down, which would say nothing if no white pixel had been found
    // at normal size.
    ASSERT_GT(normal.first, 0);
    openDialog();
    tap(kPanel + "RowTextSize/Choice150");
    EXPECT_FLOAT_EQ(eng->renderer()->textScale(), 1.5f);
    tap(kPanel + "ButtonClose");
    const auto bigger = labelInk();
    // Text 1.5 times as wide and as high covers 1.5 * 1.5 = 2.25 times the area. The check asks
    // for more than 1.5 times only, for example over 1500 pixels after 1000, which leaves room for
    // rounding and letter edges.
    EXPECT_GT(bigger.first, normal.first * 3 / 2) << "about 2.25 times the ink at 150%";
    EXPECT_EQ(bigger.second, 0) << "nothing outside the label's box";
    // A new start reads the stored size.
    const int32_t stored = prefs().getInt("text_scale", 0);
    EXPECT_EQ(stored, 150);
    // The renderer still has 1.5 from the tap. Setting it to 1 by hand makes sure that the 1.5
    // found after reopening comes from the stored 150.
    eng->renderer()->setTextScale(1.f);
    eng->openScene("MainScene");
    frames(2);
    EXPECT_FLOAT_EQ(eng->renderer()->textScale(), 1.5f);
}

}  // namespace
