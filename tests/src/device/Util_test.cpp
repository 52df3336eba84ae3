/*
 * Checks the Util helpers against a live engine: toasts, delayed actions, first-time flags, screen
 * sleep, object lookup and the report mail. The fixture loads a small scene whose two canvases
 * serve as owners, and the timed tests step the engine to just before and just after a deadline.
 * Toast state is read back from the scene, mail from the URLs that the fixture records. The
 * escaping table at the end needs no engine, so it is a plain test.
 */
#include "device/Util.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Config.h"
#include "common/Prefs.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/Graphics.h"
#include "i18n/Idioma.h"
#include "src/i18n/TranslationFixture.h"
#include "support/EngineFixture.h"

namespace {

const char* kTwoOwners = R"({"objects": [
  {"name": "A", "components": [{"type": "Canvas"}]},
  {"name": "B", "components": [{"type": "Canvas"}]}]})";

// Turns each %XX back into one byte, so a multi-byte UTF-8 character is rebuilt piece by piece:
// "%c3%a9" gives the two bytes of "é". A '+' stays a '+', so a space escaped that way would show
// up as a difference. An escape cut short at the end of the string is copied as it stands.
std::string percentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

class UtilTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Idioma::resetTranslations();
        load(kTwoOwners);
    }
    void TearDown() override {
        // Config is reached through static calls, so the support address set by one test would
        // otherwise still be there for the next.
        Config::reset();
        EngineFixture::TearDown();
    }
    engine::Component* owner(const char* name) { return comp<engine::Canvas>(name); }
    std::vector<engine::GameObject*> toasts() { return eng->scene()->findWithTag("Toast"); }
    std::string toastText() {
        auto* t = find("CanvasToast/Toast/TextToast");
        return t ? t->getComponent<engine::Text>()->text : "<none>";
    }
    // Counts toast canvases by name among the scene's top-level objects, leaving out those already
    // marked destroyed. toasts() searches by tag instead, so the two together show that the whole
    // canvas went.
    int overlays() {
        int n = 0;
        for (auto& c : eng->scene()->root().children())
            if (c->name() == "CanvasToast" && !c->isDestroyed()) ++n;
        return n;
    }
};

TEST_F(UtilTest, AToastShowsItsTextAboveTheScreen) {
    Util::showToast(owner("A"), "+ 10", 1.5f);
    EXPECT_EQ(toastText(), "+ 10");
    auto* canvas = comp<engine::Canvas>("CanvasToast");
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->sortingOrder, comp<engine::Canvas>("A")->sortingOrder);
}

TEST_F(UtilTest, OnlyTheFirstOfTwoToastsInOneFrameIsShown) {
    Util::showToast(owner("A"), "first", 1.5f);
    // No frame runs between the calls, so the first toast must already be visible to the check
    // made by the second.
    Util::showToast(owner("B"), "second", 1.5f);
    EXPECT_EQ(overlays(), 1);
    EXPECT_EQ(toastText(), "first");
}

TEST_F(UtilTest, AToastRequestedWhileAnotherIsUpIsDroppedAndTheFirstGoesOnTime) {
    Util::showToast(owner("A"), "A", 1.5f);
    eng->runSeconds(1.0);
    Util::showToast(owner("B"), "B", 1.5f);
    EXPECT_EQ(overlays(), 1);
    EXPECT_EQ(toastText(), "A");
    // 1.45 s in total, just short of the first toast's 1.5 s. The next step reaches 1.55 s; had
    // B's request restarted the time, the toast would last until 2.5 s.
    eng->runSeconds(0.45);
    EXPECT_FALSE(toasts().empty());
    eng->runSeconds(0.1);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(overlays(), 0);
    // Nothing was queued: B's toast never shows.
    eng->runSeconds(2.0);
    EXPECT_TRUE(toasts().empty());
    Util::showToast(owner("B"), "again", 1.5f);
    EXPECT_EQ(toastText(), "again");
}

TEST_F(UtilTest, AToastWithoutOwnerStaysAndBlocksOthersUntilTheScreenChanges) {
    Util::showToast(nullptr, "stays", 1.5f);
    // The removal is tied to the owner, so without one the 1.5 s never take effect.
    eng->runSeconds(10);
    EXPECT_EQ(toastText(), "stays");
    Util::showToast(owner("A"), "refused", 1.5f);
    EXPECT_EQ(toastText(), "stays");
    load(kTwoOwners);
    EXPECT_TRUE(toasts().empty());
    Util::showToast(owner("A"), "new screen", 1.5f);
    EXPECT_EQ(toastText(), "new screen");
}

TEST_F(UtilTest, AToastOutlivesAnOwnerDestroyedBeforeItsRemoval) {
    Util::showToast(owner("A"), "orphan", 1.0f);
    // Destroying the owner drops the pending removal with it, so the toast is still up long after
    // its 1.0 s.
    eng->destroy(find("A"));
    eng->runSeconds(3);
    EXPECT_EQ(toastText(), "orphan");
}

TEST_F(UtilTest, TheRemovalTakesEveryToastWhoeverCreatedIt) {
    Util::showToast(owner("A"), "A", 1.0f);
    eng->instantiate("CanvasToast");  // a toast made without the one-at-a-time check
    EXPECT_EQ(overlays(), 2);
    // Only the first toast has a removal pending; it must clear the second one too.
    eng->runSeconds(1.1);
    EXPECT_EQ(overlays(), 0);
}

// With a second engine made after this one (a loop started later in the same process), the toast
// still goes on its owner's screen and leaves it on time.
TEST_F(UtilTest, AToastGoesOnItsOwnersScreenWhicheverEngineWasMadeLast) {
    engine::EngineConfig cfg;
    cfg.packagePath = LUMETTO_PACKAGE;
    auto later = std::make_unique<engine::Engine>(std::move(cfg));
    // An empty scene, so any toast found in it could only have been put there by the call below.
    later->openSceneFromText("Other", R"({"objects": []})");
    Util::showToast(owner("A"), "mine", 1.0f);
    EXPECT_EQ(toastText(), "mine");
    EXPECT_TRUE(later->scene()->findWithTag("Toast").empty());
    eng->runSeconds(1.1);
    EXPECT_EQ(overlays(), 0);
    later.reset();
}

TEST_F(UtilTest, DelayedActionRunsOnceAfterItsDelayAndDiesWithItsOwner) {
    int calls = 0;
    Util::delayAction(owner("A"), 0.5f, [&] { ++calls; });
    eng->runSeconds(0.45);
    EXPECT_EQ(calls, 0);
    eng->runSeconds(0.1);
    EXPECT_EQ(calls, 1);
    eng->runSeconds(2);
    EXPECT_EQ(calls, 1);

    // The shared counter already stands at 1, so it would reach 2 if the action outlived B.
    Util::delayAction(owner("B"), 0.5f, [&] { ++calls; });
    eng->destroy(find("B"));
    eng->runSeconds(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(UtilTest, FirstTimeFlagIsTrueOnlyWhileTheKeyIsAbsentOrOne) {
    EXPECT_TRUE(Util::isFirtsTime("tutorial"));
    Util::doneFirtsTime("tutorial");
    // The default of -1 tells a stored 0 from an absent key.
    EXPECT_EQ(prefs().getInt("tutorial", -1), 0);
    EXPECT_FALSE(Util::isFirtsTime("tutorial"));
    // Any value other than 1 counts as done, not just 0.
    prefs().setInt("tutorial", 2);
    EXPECT_FALSE(Util::isFirtsTime("tutorial"));
    prefs().setInt("tutorial", 1);
    EXPECT_TRUE(Util::isFirtsTime("tutorial"));
}

TEST_F(UtilTest, ScreenOnAsksNeverToSleepAndScreenOffGivesThatUp) {
    Util::screenOn();
    EXPECT_EQ(eng->services().sleepTimeout, -1);
    Util::screenOff();
    EXPECT_EQ(eng->services().sleepTimeout, 1);
}

TEST_F(UtilTest, FindsTheComponentOfANamedActiveObjectOrLogsInSpanish) {
    LogCapture log;
    EXPECT_EQ(Util::findByNameAndObject<engine::Canvas>("B"), comp<engine::Canvas>("B"));
    EXPECT_EQ(Util::findByNameAndObject<engine::Text>("B"), nullptr);  // found, but without that component
    // A missing component gives null silently; the error is logged only when no active object has
    // the name.
    EXPECT_TRUE(log.lines.empty());
    find("B")->setActive(false);
    EXPECT_EQ(Util::findByNameAndObject<engine::Canvas>("B"), nullptr);
    EXPECT_TRUE(log.has(engine::log::Level::Error, "No se ha encontrado el GameObject con el nombre B"));
}

TEST_F(UtilTest, ReportMailFromTheMenuHasTheExactBody) {
    Config::set("supportEmail", "bugs@example.com");
    eng->services().identity.version = "1.2";
    Util::SendEmail();
    ASSERT_EQ(urls->opened.size(), 1u);
    // With no extra text the body starts directly with the line break that otherwise separates
    // that text from the package name.
    EXPECT_EQ(urls->opened[0],
              "mailto:bugs@example.com?subject=Game%20bugs&body="
              "%0d%0acom.zorvan.lumetto%0d%0aen%0d%0a%0d%0a---%20Lumetto%201.2%20---%0d%0a%0d%0a");
}

TEST_F(UtilTest, ReportMailCarriesTheExtraTextAndTheLanguageUnchanged) {
    prefs().setString("IDIOMA", "es");
    eng->services().identity.version = "1.2";
    // Holds characters that would cut or alter a mailto query if left raw (&, ?, +, spaces, line
    // breaks), plus non-ASCII letters.
    const std::string extra = "2- ¿1+1 = 2? & more\r\n\r\n1- Sí; no\r\n";
    Util::SendEmail(extra);
    ASSERT_EQ(urls->opened.size(), 1u);
    const std::string& url = urls->opened[0];
    const std::string prefix = "mailto:" + Util::supportEmail() + "?subject=Game%20bugs&body=";
    // Must stop the test on a mismatch: substr below throws if the URL is shorter than the prefix.
    ASSERT_EQ(url.substr(0, prefix.size()), prefix);
    std::string body = url.substr(prefix.size());
    EXPECT_EQ(body.find_first_of(" +&?\r\n"), std::string::npos) << body;
    EXPECT_EQ(percentDecode(body), extra + "\r\ncom.zorvan.lumetto\r\nes\r\n\r\n--- Lumetto 1.2 ---\r\n\r\n");
}

// Non-ASCII text is escaped byte by byte: "é" gives two escapes and "€" three.
TEST(MyEscapeURLTest, EncodesReservedAndNonPrintableBytesInLowerCaseHexAndSpacesAsPercent20) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Game bugs", "Game%20bugs"},
        {"a+b", "a%2bb"},
        {"@&;:<=>?", "%40%26%3b%3a%3c%3d%3e%3f"},
        {"\"'/\\!#%", "%22%27%2f%5c%21%23%25"},
        {"+$,{}|^[]`", "%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"AZaz09-_.~()*", "AZaz09-_.~()*"},
        {"\r\n\t\x7f", "%0d%0a%09%7f"},
        {"é€", "%c3%a9%e2%82%ac"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::MyEscapeURL(c.in), c.out) << c.in;
}

}  // namespace
