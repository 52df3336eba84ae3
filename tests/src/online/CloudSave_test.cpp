// The cloud save of PlayGames: on the local game services' saved games, and on a recording client for
// the order of calls.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "BuildConfig.h"
#include "common/Config.h"
#include "engine/core/Log.h"
#include "online/GameServicesClient.h"
#include "online/LocalGameServices.h"
#include "online/PlayGames.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// Despite its name, buttonUiSave holds the path of the button that starts a load; the tests click
// it to read a save back.
const char* kScreen = R"({"objects": [{"name": "Canvas", "rect": {"stretch": true},
  "components": [{"type": "PlayGames", "buttonUiSave": "Canvas/ButtonSave"}],
  "children": [{"name": "ButtonSave", "rect": {"pos": [0, 700], "size": [400, 170]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})";

class CloudSaveTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Config::reset();
        PlayGames::resetStatics();
        // The switch is static and tests force it both ways, so the value it had is kept here and
        // put back in TearDown.
        switchWas = PlayGames::isSaveClound;
    }
    void TearDown() override {
        PlayGames::isSaveClound = switchWas;
        // Destroys the client a test has set; fake points at nothing valid from here on.
        GameServicesClient::reset();
        PlayGames::resetStatics();
        EngineFixture::TearDown();
    }
    // The client is owned by GameServicesClient, and fake only points at it, so it is valid until
    // the client is replaced or reset. Call this before loading the screen, or the calls of the
    // sign-in at start are not recorded.
    engine::RecordingGameServices& recording() {
        auto f = std::make_unique<engine::RecordingGameServices>();
        fake = f.get();
        GameServicesClient::set(std::move(f));
        return *fake;
    }
    // Every line so far, a warning marked "warn ".
    Strings lines() const {
        Strings out;
        for (auto& [level, t] : logged) out.push_back((level == engine::log::Level::Warning ? "warn " : "") + t);
        return out;
    }
    bool wasLogged(const std::string& line) const {
        const Strings l = lines();
        return std::count(l.begin(), l.end(), line) > 0;
    }
    // The saved games of game_services.db: name and data.
    std::vector<std::pair<std::string, std::string>> savedGames() {
        std::vector<std::pair<std::string, std::string>> out;
        sqlite3* db = nullptr;
        const std::string path = eng->services().dataPath + "/" + LocalGameServices::kFileName;
        // Opening read-only never creates the file, so a database that does not exist yet gives an
        // empty list.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT name, data, length(cover) FROM saved_games ORDER BY name", -1, &s,
                                   nullptr) == SQLITE_OK) {
                while (sqlite3_step(s) == SQLITE_ROW) {
                    // SQLite returns null for an empty blob, and a string cannot be built from
                    // null, so an empty literal takes its place with length 0.
                    const char* d = static_cast<const char*>(sqlite3_column_blob(s, 1));
                    out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                   std::string(d ? d : "", size_t(sqlite3_column_bytes(s, 1)))});
                    EXPECT_GT(sqlite3_column_int(s, 2), 0) << "every save carries a cover";
                }
                // Must come before the close, which SQLite refuses while a statement is still
                // open.
                sqlite3_finalize(s);
            }
        }
        // Runs after a failed open as well, since SQLite may hand out a handle even then; closing
        // a null handle does nothing.
        sqlite3_close(db);
        return out;
    }

    bool switchWas = false;
    engine::RecordingGameServices* fake = nullptr;
};

}  // namespace

TEST_F(CloudSaveTest, TheBuildOptionDecidesTheSwitchAndASignInThenSavesAndReadsTheSlot) {
    EXPECT_EQ(PlayGames::isSaveClound, LUMETTO_CLOUD_SAVE != 0);
    GameServicesClient::set(std::make_unique<LocalGameServices>(eng->services().dataPath));
    load(kScreen);  // the first start signs in automatically
    frames(6);
    // A build without the option must leave neither a saved game nor a log line behind, and the
    // checks of the slot below do not apply to it.
    if (!PlayGames::isSaveClound) {
        EXPECT_TRUE(savedGames().empty());
        EXPECT_FALSE(wasLogged("Saving progress to the cloud..."));
        return;
    }
    EXPECT_EQ(savedGames(), (std::vector<std::pair<std::string, std::string>>{{"partida_guardada", "#"}}));
    EXPECT_TRUE(wasLogged("Saving progress to the cloud..."));
    EXPECT_TRUE(wasLogged("#"));  // read back and handed to the progress store, which only logs it
}

TEST_F(CloudSaveTest, OnTheLocalServicesTheSlotHoldsTheOneBytePayloadAndIsReadBack) {
    PlayGames::isSaveClound = true;
    GameServicesClient::set(std::make_unique<LocalGameServices>(eng->services().dataPath));
    load(kScreen);
    frames(6);
    EXPECT_EQ(savedGames(), (std::vector<std::pair<std::string, std::string>>{{"partida_guardada", "#"}}));
    // The sign-in has already logged a "#" when it read the slot back. Without this clear, the
    // last check would pass on that old line.
    logged.clear();
    // The load button picks the latest save through the selection screen and reads it.
    comp<engine::Button>("Canvas/ButtonSave")->click();
    frames(4);
    EXPECT_TRUE(wasLogged("Loading game progress from the cloud."));
    EXPECT_TRUE(wasLogged("#"));
}

TEST_F(CloudSaveTest, SwitchedOffASignInTouchesNoSaveAndTheLoadButtonDoesNothing) {
    PlayGames::isSaveClound = false;
    auto& f = recording();
    load(kScreen);
    frames(4);
    EXPECT_EQ(f.calls, (Strings{"debugLogging off", "activate", "signIn"}));
    comp<engine::Button>("Canvas/ButtonSave")->click();
    frames(2);
    // The list is the same as before the click, so the button reached no client at all.
    EXPECT_EQ(f.calls, (Strings{"debugLogging off", "activate", "signIn"}));
}

TEST_F(CloudSaveTest, SavingSignedOutDoesNothingAndANamelessSelectionGetsADatedName) {
    PlayGames::isSaveClound = true;
    auto& f = recording();
    // Both forms are tried, with a slot name and without; signed out, neither may call the client
    // or write a log line.
    PlayGames::SaveToCloud("partida_guardada");
    PlayGames::SaveToCloud();
    frames(2);
    EXPECT_TRUE(f.calls.empty());
    EXPECT_TRUE(lines().empty());

    f.signedIn = true;
    f.selectOutcome = engine::SelectUIStatus::SavedGameSelected;
    // The player has picked an entry without a name, so PlayGames has to make up a name before it
    // can open the save.
    f.selectedName = "";
    PlayGames::SaveToCloud();
    frames(4);
    ASSERT_GE(f.calls.size(), 3u);
    EXPECT_EQ(f.calls[0], "showSelectSavedGameUI Save game progress 4 create delete");
    EXPECT_TRUE(std::regex_match(f.calls[1], std::regex("openSavedGame save-[0-9]+"))) << f.calls[1];
    // "openSavedGame " is 14 characters long, so substr(14) is the generated name. rfind with
    // position 0 tests for a prefix: the commit must go to the same name that was opened.
    EXPECT_EQ(f.calls[2].rfind("commitSavedGame " + f.calls[1].substr(14), 0), 0u) << f.calls[2];

    // The selection screen closed: a warning with the outcome's name, nothing opened.
    f.calls.clear();
    f.selectOutcome = engine::SelectUIStatus::UserClosedUI;
    PlayGames::SaveToCloud();
    frames(3);
    EXPECT_EQ(f.calls, Strings{"showSelectSavedGameUI Save game progress 4 create delete"});
    EXPECT_TRUE(wasLogged("warn Error selecting save game: UserClosedUI"));
}

TEST_F(CloudSaveTest, ALoadStartedWhileASavesOpenIsPendingMakesThatOpenRead) {
    PlayGames::isSaveClound = true;
    auto& f = recording();
    f.signedIn = true;
    f.savedData["partida_guardada"] = {'#'};
    // The selection screen of the load ends without a choice, so the load opens nothing itself and
    // the only open is the one the save has asked for.
    f.selectOutcome = engine::SelectUIStatus::UserClosedUI;
    PlayGames::SaveToCloud("partida_guardada");
    // The load runs on a temporary second object and still changes what the pending open does.
    // Whether an open saves or reads is therefore state shared between objects, and it is looked
    // at when the answer arrives, not when the open is asked for.
    PlayGames().LoadFromCloud();
    frames(4);
    EXPECT_EQ(std::count_if(f.calls.begin(), f.calls.end(), [](auto& c) { return c.rfind("commitSavedGame", 0) == 0; }),
              0);
    EXPECT_EQ(std::count(f.calls.begin(), f.calls.end(), "readSavedGame partida_guardada"), 1);
}

TEST_F(CloudSaveTest, ADatedSaveNameIsMinusAndTheLocalTicksWithTheSignBit) {
    // 2024-01-01 00:00:00 UTC: 638396640000000000 ticks; the sign bit makes it negative.
    EXPECT_EQ(PlayGames::newSaveName(1704067200),
              "save" + std::to_string(int64_t(638396640000000000ULL | (1ULL << 63))));
    EXPECT_EQ(PlayGames::newSaveName(1704067200).substr(0, 5), "save-");
    // The cover of a screen narrower than 1024 pixels is the blank 1024 x 700 picture.
    std::vector<uint8_t> cover = PlayGames::getScreenshot();
    ASSERT_GT(cover.size(), 24u);
    // In a PNG the width stands at byte 16 and the height at byte 20, both with the high byte
    // first. The size check above makes these reads valid.
    EXPECT_EQ((cover[16] << 24 | cover[17] << 16 | cover[18] << 8 | cover[19]), 1024);
    EXPECT_EQ((cover[20] << 24 | cover[21] << 16 | cover[22] << 8 | cover[23]), 700);
}
