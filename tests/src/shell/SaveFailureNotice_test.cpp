/*
 * Simulates a full disk under the settings store and follows the notice that tells the player
 * about it. A failed write leads to a toast, which waits while another toast is up and is not
 * repeated on a later screen, because the static flag told outlives scenes and engines. The flag
 * therefore has to be cleared by hand before each round.
 */
#include "shell/SaveFailureNotice.h"

#include <gtest/gtest.h>

#include "device/Util.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/Graphics.h"
#include "i18n/Idioma.h"
#include "support/EngineFixture.h"
#include "support/FullDisk.h"

namespace {

const char* kScreen = R"({"objects": [
  {"name": "Canvas", "rect": {"stretch": true}, "components": [{"type": "SaveFailureNotice", "seconds": 2}]}]})";

class SaveFailureNoticeTest : public EngineFixture {
protected:
    void SetUp() override {
        SaveFailureNotice::told = false;
        // Set before the base SetUp, so that the choice is in place when the engine is built.
        storeOnDisk = true;
        EngineFixture::SetUp();
    }
    void TearDown() override {
        disk.full = false;
        SaveFailureNotice::told = false;
        EngineFixture::TearDown();
    }
    std::string toastText() {
        auto* t = comp<engine::Text>("CanvasToast/Toast/TextToast");
        return t ? t->text : "";
    }
    FullDisk disk;
};

// A full disk is told once per run, in the player's language, after any toast already up; the
// game goes on with what it wrote.
TEST_F(SaveFailureNoticeTest, AFullDiskIsToldOncePerRunInThePlayersLanguage) {
    for (const auto& [code, text] :
         {std::pair<std::string, std::string>{"en", "Progress cannot be saved: the disk is full"},
          {"de", "Der Fortschritt kann nicht gespeichert werden: Der Speicher ist voll"}}) {
        SCOPED_TRACE(code);
        SaveFailureNotice::told = false;
        makeEngine();
        Idioma::resetTranslations();
        Idioma::saveIdioma(code);
        load(kScreen);
        Util::showToast(nullptr, "+ 10", 1);  // another toast is up
        // Announced before the write, because the failed save logs an error line that would
        // otherwise fail the test.
        expectError("*game_coins*full*");
        disk.full = true;
        prefs().setInt("game_coins", 260);
        frames(2);
        EXPECT_NE(toastText(), text) << "waits for the toast already up";
        eng->destroy(find("CanvasToast"));
        frames(2);
        EXPECT_EQ(toastText(), text);
        EXPECT_EQ(prefs().getInt("game_coins"), 260);
        // The layout gives the notice 2 seconds, so after 2.5 its toast must be gone.
        eng->runSeconds(2.5);
        EXPECT_EQ(find("CanvasToast"), nullptr);
        prefs().setInt("game_coins", 270);
        load(kScreen);  // another screen of the same run
        frames(5);
        EXPECT_EQ(find("CanvasToast"), nullptr) << "once per run";
        // The next language builds a new engine and stores its code, which needs a disk with room.
        disk.full = false;
    }
}

}  // namespace
