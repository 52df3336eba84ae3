/*
 * Tests sign-in, reports and the leaderboard and achievement screens against a client that records
 * its calls, or against the local client where its state matters. Each test starts with a fresh
 * recording client, and startApp() puts in another before loading the screen, while the stored
 * settings stay, which is how successive runs of the app are played through. Time passes only in
 * frames: the first after loading starts the component and its automatic sign-in, the next
 * delivers the result. Many checks therefore depend on the exact number of frames run.
 */
#include "online/PlayGames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Config.h"
#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"
#include "game/GamePref.h"
#include "online/GPSID.h"
#include "online/GameServicesClient.h"
#include "online/LocalGameServices.h"
#include "support/EngineFixture.h"

using engine::RecordingGameServices;
using Strings = std::vector<std::string>;

namespace {

// A start screen: the sign-in button, the signed-in panel with its two buttons (hidden), a cloud-load button.
const char* kStartScreen = R"({"objects": [{"name": "Canvas", "rect": {"stretch": true},
  "components": [{"type": "PlayGames", "panelIsSignIn": "Canvas/PanelSignIn", "buttonSignIn": "Canvas/ButtonSignIn",
                  "buttonUiSave": "Canvas/ButtonSave"}],
  "children": [
    {"name": "ButtonSignIn", "rect": {"pos": [0, -400], "size": [600, 170]}, "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "PanelSignIn", "active": false, "rect": {"pos": [0, 300], "size": [1000, 200]}, "children": [
      {"name": "ButtonLeaderBoard", "rect": {"pos": [-250, 0], "size": [400, 170]}, "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "ButtonArchievements", "rect": {"pos": [250, 0], "size": [400, 170]}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
    {"name": "ButtonSave", "rect": {"pos": [0, 700], "size": [400, 170]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})";

// Tap points follow from the layout above, whose positions count from the centre of the parent,
// here at 540, 960. The sign-in button at 0, -400 is thus tapped at 540, 560, and the panel's left
// button at 290, 1260. Moving a control means changing both places.
constexpr float kSignInX = 540, kSignInY = 560;
constexpr float kLeaderBoardX = 290, kArchievementsX = 790, kPanelY = 1260;
constexpr float kSaveX = 540, kSaveY = 1660;

class PlayGamesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Config::reset();
        PlayGames::resetStatics();
        // Sign-in and screens as the Part has them, with cloud save off; CloudSave_test covers it on.
        cloudWas = PlayGames::isSaveClound;
        PlayGames::isSaveClound = false;
        newProcess();
        // Only Info lines are kept, which lets a test compare the log exactly. Nothing is passed
        // on to the previous sink meanwhile.
        previousSink = engine::log::setSink([this](engine::log::Level level, const std::string& line) {
            if (level == engine::log::Level::Info) logged.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be gone before the fixture is.
        engine::log::setSink(previousSink);
        GameServicesClient::reset();
        PlayGames::resetStatics();
        PlayGames::isSaveClound = cloudWas;
        Config::reset();
        EngineFixture::TearDown();
    }

    // A fresh client, as a new run of the app gets; the settings store is kept.
    void newProcess(RecordingGameServices::SignInOutcome outcome = RecordingGameServices::SignInOutcome::Success) {
        auto f = std::make_unique<RecordingGameServices>();
        f->signInOutcome = outcome;
        // The client is owned by GameServicesClient from the next line on; this plain pointer is
        // good only until another client is set or the present one is reset.
        fake = f.get();
        GameServicesClient::set(std::move(f));
    }
    // One start of the app on the start screen.
    void startApp(RecordingGameServices::SignInOutcome outcome = RecordingGameServices::SignInOutcome::Success) {
        // The client must be in place before the load, because creating the component already
        // activates it.
        newProcess(outcome);
        load(kStartScreen);
    }
    void tap(float x, float y) {
        eng->input().injectTap(x, y);
        frames(2);
    }
    int automaticKey() { return prefs().getInt("automaticSignIN", -1); }
    // Both controls must agree, so a screen switched only halfway matches neither look.
    bool signedInLook() {
        return find("Canvas/PanelSignIn")->activeSelf() && !find("Canvas/ButtonSignIn")->activeSelf();
    }
    bool signedOutLook() {
        return !find("Canvas/PanelSignIn")->activeSelf() && find("Canvas/ButtonSignIn")->activeSelf();
    }
    size_t signIns() const { return size_t(std::count(fake->calls.begin(), fake->calls.end(), "signIn")); }

    RecordingGameServices* fake = nullptr;
    bool cloudWas = false;
    Strings logged;
    engine::log::Sink previousSink;
};

// ---- reports ----

TEST_F(PlayGamesTest, OnlyTheFiveLadderLevelsUnlockAnAchievementEachAndNothingElse) {
    const std::string a5 = GPSID::achievement_responde_correctamente_5_preguntas();
    const std::string a10 = GPSID::achievement_responde_correctamente_10_preguntas();
    const std::string a15 = GPSID::achievement_responde_correctamente_15_preguntas();
    const std::string a20 = GPSID::achievement_responde_correctamente_20_preguntas();
    const std::string a21 = GPSID::achievement_lumetto();
    const struct {
        int level;
        std::string unlocked;  // empty: nothing is sent
    } cases[] = {{4, ""},   {5, a5},  {6, ""},   {9, ""},   {10, a10}, {11, ""},
                 {15, a15}, {19, ""}, {20, a20}, {21, a21}, {22, ""},  {0, ""}};
    for (auto& c : cases) {
        fake->calls.clear();
        // The unlock call takes no level and goes by the one saved here. Level 10 sends a single
        // report for its own achievement, without repeating that of level 5, and level 11 sends
        // nothing.
        GamePref::saveNivell(c.level);
        PlayGames::unlockArchievement();
        EXPECT_EQ(fake->calls, c.unlocked.empty() ? Strings{} : Strings{"reportProgress " + c.unlocked + " 100"})
            << "level " << c.level;
    }
}

TEST_F(PlayGamesTest, IdentifiersReachTheClientTrimmedForUnlocksAndScoresButNotForIncrements) {
    Config::set("achievement_lumetto", " \tCgkIspaced21\n ");
    Config::set("leaderboard_lumetto_tiempo", "  CgkIboard ");
    GamePref::saveNivell(21);
    PlayGames::unlockArchievement();
    PlayGames::reportScore(2147483647);
    PlayGames::unlockArchievementIncrement("  CgkIsteps ", 3);
    PlayGames::unlockArchievementIncrementBy1(" CgkIone");
    // The blanks in the increment lines are part of the check: the identifier keeps its two
    // leading blanks and one trailing blank, next to the separators of the record.
    EXPECT_EQ(fake->calls, (Strings{"reportProgress CgkIspaced21 100", "reportScore CgkIboard 2147483647",
                                    "increment   CgkIsteps  3", "increment  CgkIone 1"}));
}

TEST_F(PlayGamesTest, ReportsWhileSignedOutAreDroppedWithoutErrorAndDeliveredOnceSignedIn) {
    // The local client keeps scores and unlocks, so the effect of a report can be checked and not
    // just the call. It replaces the recording client, so fake must not be used from here on. No
    // component is loaded, hence the activation by hand.
    auto local = std::make_unique<LocalGameServices>("");
    LocalGameServices* client = local.get();
    GameServicesClient::set(std::move(local));
    client->activate();
    GamePref::saveNivell(5);
    EXPECT_NO_THROW({
        PlayGames::unlockArchievement();
        PlayGames::reportScore(700);
        frames(2);
    });
    EXPECT_FALSE(client->bestScore(GPSID::leaderboard_lumetto_tiempo()));
    EXPECT_FALSE(client->achievements()[0].unlocked);

    PlayGames::InicioSesionGooglePlayStatic();
    frames(1);
    ASSERT_TRUE(client->isSignedIn());
    // Both reports are made again after the sign-in, and the checks below look at their result.
    PlayGames::unlockArchievement();
    PlayGames::reportScore(700);
    frames(1);
    EXPECT_EQ(client->bestScore(GPSID::leaderboard_lumetto_tiempo()), 700);
    EXPECT_TRUE(client->achievements()[0].unlocked);
}

// ---- sign-in ----

TEST_F(PlayGamesTest, CreatingTheComponentActivatesTheClientWithItsDebugLoggingOff) {
    load(kStartScreen);
    // Loading runs no frame, so the automatic sign-in is not in the list yet.
    EXPECT_EQ(fake->calls, (Strings{"debugLogging off", "activate"}));
    EXPECT_TRUE(signedOutLook());
}

TEST_F(PlayGamesTest, TheFirstStartMarksBothKeysAndSignsInAutomatically) {
    load(kStartScreen);
    EXPECT_FALSE(prefs().hasKey("isFirtstTimeAutomatic"));
    frames(1);  // start
    // The automatic key is set to 1 when the attempt begins and goes back to 0 only on success. A
    // 1 found at the next start therefore means that the last attempt did not succeed.
    EXPECT_EQ(prefs().getInt("isFirtstTimeAutomatic", -1), 1);
    EXPECT_EQ(automaticKey(), 1);
    EXPECT_EQ(fake->calls.back(), "signIn");
    EXPECT_TRUE(signedOutLook());
    frames(1);  // the sign-in completes
    EXPECT_EQ(automaticKey(), 0);
    EXPECT_TRUE(signedInLook());
}

TEST_F(PlayGamesTest, ACancelledAutomaticSignInIsNotRepeatedUntilTheButtonSignsIn) {
    startApp(RecordingGameServices::SignInOutcome::Cancel);
    frames(3);
    EXPECT_EQ(signIns(), 1u);
    EXPECT_EQ(automaticKey(), 1);
    EXPECT_TRUE(signedOutLook());

    // The new client counts from zero, but the key left at 1 by the cancelled attempt is still
    // stored, so no sign-in is made. The button ignores the key, and its success clears it for the
    // start after this one.
    startApp();
    frames(3);
    EXPECT_EQ(signIns(), 0u);
    EXPECT_TRUE(signedOutLook());

    tap(kSignInX, kSignInY);
    frames(1);
    EXPECT_EQ(signIns(), 1u);
    EXPECT_EQ(automaticKey(), 0);
    EXPECT_TRUE(signedInLook());

    startApp();
    EXPECT_TRUE(signedOutLook());  // the look comes from the callback, not from a stored flag
    frames(1);
    EXPECT_EQ(signIns(), 1u);
    frames(1);
    EXPECT_TRUE(signedInLook());
}

TEST_F(PlayGamesTest, SuccessfulStartsKeepTheAutomaticKeyAlternatingOneAndZero) {
    std::vector<int> seen;
    for (int run = 0; run < 3; ++run) {
        startApp();
        frames(1);
        // Read after the first frame the key is 1, the attempt being under way; after the second
        // it is 0, the result having arrived. That 0 is what lets the next run sign in by itself
        // again.
        seen.push_back(automaticKey());
        frames(1);
        seen.push_back(automaticKey());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0, 1, 0}));
}

TEST_F(PlayGamesTest, AFailedSignInFromTheSignedInLookGoesBackToTheSignedOutLookAndKeepsTheKey) {
    load(kStartScreen);
    frames(2);
    ASSERT_TRUE(signedInLook());
    // The same client stays in use and only its next outcome changes. The key is already 0 from
    // the first sign-in, and neither this attempt nor its failure writes it.
    fake->signInOutcome = RecordingGameServices::SignInOutcome::Failure;
    PlayGames::InicioSesionGooglePlayStatic();
    frames(1);
    EXPECT_TRUE(signedOutLook());
    EXPECT_EQ(automaticKey(), 0);
}

TEST_F(PlayGamesTest, ASignInThatEndsAfterItsScreenIsGoneTouchesNothing) {
    load(kStartScreen);
    frames(1);  // the automatic attempt is under way
    // The new scene replaces the controls while the sign-in is pending. Its callback still runs
    // and turns the key from 1 to 0; it is the controls that it must leave alone.
    load(R"({"objects": [{"name": "Other"}]})", "Other");
    EXPECT_NO_THROW(frames(2));
    EXPECT_EQ(automaticKey(), 0);
}

TEST_F(PlayGamesTest, AScreenWithoutTheNamedControlsStillActivatesAndSignsIn) {
    // None of the component's control paths is set here, so the static references must stay empty
    // without stopping the sign-in.
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "PlayGames"}]}]})");
    frames(2);
    EXPECT_EQ(fake->calls, (Strings{"debugLogging off", "activate", "signIn"}));
    EXPECT_FALSE(PlayGames::buttonLeaderBoard);
    EXPECT_FALSE(PlayGames::buttonsIsSignInStatic);
}

TEST_F(PlayGamesTest, WithCloudSaveOffTheCloudLoadButtonKeepsItsLookAndDoesNothing) {
    load(kStartScreen);
    frames(2);
    fake->calls.clear();
    EXPECT_TRUE(find("Canvas/ButtonSave")->activeSelf());
    tap(kSaveX, kSaveY);
    EXPECT_TRUE(fake->calls.empty());
}

// ---- screens ----

TEST_F(PlayGamesTest, ShowOperationsLogTheFlagAndOpenTheirScreenOrOnlyStartASignIn) {
    const std::string board = GPSID::leaderboard_lumetto_tiempo();
    const struct {
        const char* name;
        std::function<void()> show;
        bool signedIn;
        Strings calls;
        Strings log;
    } cases[] = {
        {"leaderboards, signed out", PlayGames::showLeaderBoardStatic, false, {"signIn"}, {"False"}},
        {"leaderboards, signed in", PlayGames::showLeaderBoardStatic, true, {"showLeaderboards"}, {"True"}},
        {"game mode, signed out", PlayGames::showLeaderBoardGameMode, false, {"signIn"}, {}},
        {"game mode, signed in", PlayGames::showLeaderBoardGameMode, true, {"showLeaderboard " + board}, {}},
        {"achievements, signed out", PlayGames::showArchivementsStatic, false, {"signIn"}, {"False"}},
        {"achievements, signed in", PlayGames::showArchivementsStatic, true, {"showAchievements"}, {"True"}},
    };
    // Each row gets a new client with its state set directly, as no component is there to activate
    // it. The flag is logged as it was at the press, so a signed-out row logs False although the
    // sign-in succeeds within the three frames; the game mode call logs nothing.
    for (auto& c : cases) {
        newProcess();
        fake->activated = true;
        fake->signedIn = c.signedIn;
        logged.clear();
        c.show();
        frames(3);  // a sign-in completes with success, and still nothing opens
        EXPECT_EQ(fake->calls, c.calls) << c.name;
        EXPECT_EQ(logged, c.log) << c.name;
    }
}

TEST_F(PlayGamesTest, ThePanelButtonsOpenTheScreensOnceSignedIn) {
    load(kStartScreen);
    frames(2);
    ASSERT_TRUE(signedInLook());
    // Clears the calls made by loading and signing in, so that only the two taps are compared.
    fake->calls.clear();
    tap(kLeaderBoardX, kPanelY);
    tap(kArchievementsX, kPanelY);
    EXPECT_EQ(fake->calls, (Strings{"showLeaderboards", "showAchievements"}));
}

TEST_F(PlayGamesTest, ALeaderboardPressWhileSignedOutOpensNoOverlayAfterTheSignIn) {
    auto local = std::make_unique<LocalGameServices>("");
    LocalGameServices* client = local.get();
    GameServicesClient::set(std::move(local));
    client->activate();
    // This scene has no PlayGames component, so the static call has to work without one.
    load(R"({"objects": [{"name": "Results"}]})", "Results");
    PlayGames::showLeaderBoardGameMode();
    frames(3);
    EXPECT_TRUE(client->isSignedIn());
    EXPECT_EQ(eng->scene()->findActive("CanvasLeaderboard"), nullptr);
    // The first press was used up by the sign-in; it takes a second one to open the overlay, and
    // that appears only after a frame has run.
    PlayGames::showLeaderBoardGameMode();
    EXPECT_EQ(eng->scene()->findActive("CanvasLeaderboard"), nullptr);  // opens on a later frame
    frames(1);
    EXPECT_NE(eng->scene()->findActive("CanvasLeaderboard"), nullptr);
}

}  // namespace
