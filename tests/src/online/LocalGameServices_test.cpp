/*
 * Drives the local game services client the way a running game does: a call is made, engine frames
 * are run, and only then is the outcome checked, because answers and screens arrive in a later
 * frame. The cases go from sign-in through achievement progress, scores and saved games to the two
 * overlay screens. open() hands the client to GameServicesClient and keeps a plain pointer to it;
 * cases about persistence drop that client and open a second one on the same directory, so what
 * they read back must come from the file.
 */
#include "online/LocalGameServices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/Config.h"
#include "engine/render/sdl/Backend.h"
#include "engine/ui/Button.h"
#include "i18n/Idioma.h"
#include "online/GPSID.h"
#include "online/GameServicesClient.h"
#include "online/GameServicesScreen.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// A screen behind the overlays, with a button that must not take presses through them.
const char* kBehind = R"({"objects": [{"name": "Canvas", "rect": {"stretch": true},
  "components": [{"type": "Image", "color": "#1e2a5a", "raycastTarget": false}],
  "children": [
    {"name": "Title", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pos": [0, 200], "size": [960, 200]},
     "components": [{"type": "Text", "text": "Lumetto", "fontSize": 150, "bold": true, "color": "#ffd54f"}]},
    {"name": "Behind", "rect": {"pos": [0, 820], "size": [700, 180]},
     "components": [{"type": "Image", "color": "#43a047", "cornerRadius": 40}, {"type": "Button"}]}]}]})";

// Each test gets its own directory and opens its own client, so neither files nor sign-in state
// pass from one case to the next.
class LocalGameServicesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Config::reset();
        // The test's name is part of the path, which keeps the cases of this suite out of each
        // other's files.
        dir = fs::path(::testing::TempDir()) /
              ("lumetto_gs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A killed run leaves its database behind, and an old best score would spoil the checks.
        // Removing a path that does not exist is no error.
        fs::remove_all(dir);
    }
    // The client is dropped while the engine still exists, and the directory goes last, after the
    // client that used the database in it.
    void TearDown() override {
        Idioma::resetTranslations();
        GameServicesClient::reset();
        Config::reset();
        EngineFixture::TearDown();
        fs::remove_all(dir);
    }

    // A client polled every frame, active and (unless told otherwise) signed in.
    LocalGameServices& open(const std::string& dataPath, bool signIn = true) {
        auto c = std::make_unique<LocalGameServices>(dataPath);
        // Taken before the move, since c is null afterwards. A later open() installs another
        // client, so a reference from an earlier one must not be used again.
        client = c.get();
        GameServicesClient::set(std::move(c));
        // Activation has to come first: a sign-in on an inactive client is answered with false.
        client->activate();
        if (signIn) {
            client->signIn({});
            // The sign-in takes effect in a frame, not in the call. Without this frame the
            // caller's first report would still meet a signed-out client and be refused.
            frames(1);
        }
        return *client;
    }
    // Null while the screen is not up; the tests use that to see both the delayed opening and the
    // closing.
    engine::GameObject* overlay(const char* name) { return eng->scene()->findActive(name); }
    // Reads one named child's text from each row, in row order. The overlay is dereferenced
    // unchecked, so a caller first asserts that it is there.
    std::vector<std::string> rowTexts(const char* overlayName, const char* child) {
        std::vector<std::string> out;
        auto* screen = overlay(overlayName)->getComponent<GameServicesScreen>();
        for (auto& row : screen->rows()) out.push_back(row->find(child)->getComponent<engine::Text>()->text);
        return out;
    }
    void screenshot(const std::string& file) {
        SDL_Surface* shot = nullptr;
        // The callback runs during the next frame, not here. It converts the surface into a copy
        // that this function owns and frees below.
        eng->captureScreen([&](SDL_Surface* s) { shot = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0); });
        frames(1);
        // A fatal failure leaves only this function; the calling test goes on.
        ASSERT_NE(shot, nullptr);
        std::string err;
        EXPECT_TRUE(engine::savePng(shot, ::testing::TempDir() + file, &err)) << err;
        SDL_FreeSurface(shot);
    }

    fs::path dir;
    // Not owned: GameServicesClient holds the object, and this pointer dangles once that client is
    // reset or replaced.
    LocalGameServices* client = nullptr;
};

TEST_F(LocalGameServicesTest, SignInFollowsTheConfigurationValue) {
    const struct {
        const char* setting;
        bool ok;
    } cases[] = {{"", true}, {"ok", true}, {"fail", false}, {"cancel", false}};
    for (auto& c : cases) {
        Config::set("gameServicesSignIn", c.setting);
        // Opened without signing in, after the setting is in place, so the only sign-in is the one
        // measured below.
        LocalGameServices& gs = open("", false);
        int answers = 0;
        // Starts as the opposite of the expected answer, so a callback that never runs cannot pass
        // by luck.
        bool result = !c.ok;
        gs.signIn([&](bool r) {
            ++answers;
            result = r;
        });
        EXPECT_FALSE(gs.isSignedIn());
        // One frame would deliver the answer; the second shows that it is not delivered twice.
        frames(2);
        EXPECT_EQ(answers, 1) << c.setting;
        EXPECT_EQ(result, c.ok) << c.setting;
        EXPECT_EQ(gs.isSignedIn(), c.ok) << c.setting;
    }
}

TEST_F(LocalGameServicesTest, NothingIsDeliveredBeforeActivationOrSignIn) {
    // Built by hand because open() activates the client at once, and the first two calls need it
    // inactive.
    auto c = std::make_unique<LocalGameServices>("");
    LocalGameServices& gs = *c;
    GameServicesClient::set(std::move(c));
    std::vector<bool> outcomes;
    auto keep = [&](bool ok) { outcomes.push_back(ok); };
    const std::string a5 = GPSID::achievement_responde_correctamente_5_preguntas();
    const std::string board = GPSID::leaderboard_lumetto_tiempo();

    gs.signIn(keep);  // not active: no social service to sign in to
    gs.reportProgress(a5, 100, keep);
    frames(1);
    gs.activate();
    gs.reportProgress(a5, 100, keep);  // active, signed out
    gs.reportScore(10, board, keep);
    frames(1);
    // Four refusals in all, two from before the activation and two from after it. Each still
    // answers its callback, so a caller never waits in vain.
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(gs.achievements()[0].unlocked);
    EXPECT_FALSE(gs.bestScore(board));
}

TEST_F(LocalGameServicesTest, UnknownIdentifiersAndIncrementsAreRefused) {
    LocalGameServices& gs = open("");
    std::vector<bool> outcomes;
    auto keep = [&](bool ok) { outcomes.push_back(ok); };
    gs.reportProgress("CgkInothing", 100, keep);
    gs.reportScore(5, "CgkInoboard", keep);
    // The identifier is a real one here; it is the increment itself that is refused.
    gs.incrementAchievement(GPSID::achievement_lumetto(), 1, keep);
    // A valid report placed last shows that the refusals before it do not block the queue.
    gs.reportScore(5, GPSID::leaderboard_lumetto_tiempo(), keep);
    frames(1);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false, false, true}));
    for (auto& a : gs.achievements()) EXPECT_FALSE(a.unlocked) << a.tag;
}

TEST_F(LocalGameServicesTest, TheFileKeepsUnlocksAndTheBestScoreAcrossAReopen) {
    const std::string board = GPSID::leaderboard_lumetto_tiempo();
    {
        LocalGameServices& gs = open(dir.string());
        gs.reportProgress(GPSID::achievement_responde_correctamente_5_preguntas(), 100);
        gs.reportProgress(GPSID::achievement_lumetto(), 100);
        gs.reportProgress(GPSID::achievement_responde_correctamente_10_preguntas(), 40);  // progress, not an unlock
        // The highest score stands in the middle, so keeping merely the first or the last one
        // would fail: 3000, then 12345, and 800 changes nothing.
        for (int score : {3000, 12345, 800}) gs.reportScore(score, board);
        frames(1);
        EXPECT_EQ(gs.bestScore(board), 12345);
        // Drops the client before the same path is opened again, so the second one starts with
        // nothing but the file.
        GameServicesClient::reset();
    }
    ASSERT_TRUE(fs::exists(dir / "game_services.db"));
    LocalGameServices& again = open(dir.string());
    EXPECT_EQ(again.bestScore(board), 12345);
    std::vector<bool> unlocked;
    for (auto& a : again.achievements()) unlocked.push_back(a.unlocked);
    // The order is 5, 10, 15 and 20 questions, then the Lumetto achievement. The first and the
    // last were reported at 100; the second stays locked at 40.
    EXPECT_EQ(unlocked, (std::vector<bool>{true, false, false, false, true}));
    again.reportProgress(GPSID::achievement_lumetto(), 0);  // progress never goes back
    again.reportScore(-5, board);
    frames(1);
    EXPECT_TRUE(again.achievements()[4].unlocked);
    EXPECT_EQ(again.bestScore(board), 12345);
}

TEST_F(LocalGameServicesTest, AnUnreadableFileIsLeftAloneAndTheRunGoesOnInMemory) {
    // The expected log lines are announced before open(), which is where the file is first
    // touched.
    expectError("game services: cannot use *game_services.db: file is not a database");
    expectError("game services: keeping achievements and scores in memory for this run");
    fs::create_directories(dir);
    const std::string junk = "this is not an SQLite database, but somebody's file";
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the client looks at them.
    std::ofstream(dir / "game_services.db", std::ios::binary) << junk;
    LocalGameServices& gs = open(dir.string());
    gs.reportScore(99, GPSID::leaderboard_lumetto_tiempo());
    frames(1);
    // Reports are accepted as usual after the failure; only the storage differs.
    EXPECT_EQ(gs.bestScore(GPSID::leaderboard_lumetto_tiempo()), 99);
    std::ifstream in(dir / "game_services.db", std::ios::binary);
    // Compared byte for byte after a score was stored, which shows that the fallback did not write
    // to the file either.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

TEST_F(LocalGameServicesTest, SavedGamesAreCreatedOnOpenWrittenByACommitAndReadBack) {
    LocalGameServices& gs = open(dir.string());
    engine::SavedGame opened;
    gs.openSavedGame("partida_guardada", [&](engine::SavedGameStatus st, const engine::SavedGame& g) {
        EXPECT_EQ(st, engine::SavedGameStatus::Success);
        opened = g;
    });
    frames(1);
    // Fatal on failure, since the commit below needs a game that is really open.
    ASSERT_TRUE(opened.isOpen);
    engine::SavedGameChanges changes;
    // Both flags are raised together with their values, and both values are expected back after
    // the reopen.
    changes.setDescription = true;
    changes.description = "Saved game at noon";
    changes.setPlayedTime = true;
    changes.playedTimeSeconds = 43200;
    gs.commitSavedGame(opened, changes, {0x23}, {});
    frames(1);
    GameServicesClient::reset();

    LocalGameServices& again = open(dir.string());
    std::vector<uint8_t> data;
    engine::SavedGame reopened;
    again.openSavedGame("partida_guardada", [&](engine::SavedGameStatus, const engine::SavedGame& g) {
        reopened = g;
        // The read is started from inside the open callback, so its own answer comes a frame
        // later. That is why two frames are run below.
        again.readSavedGame(g, [&](engine::SavedGameStatus st, const std::vector<uint8_t>& d) {
            EXPECT_EQ(st, engine::SavedGameStatus::Success);
            data = d;
        });
    });
    frames(2);
    EXPECT_EQ(reopened.description, "Saved game at noon");
    EXPECT_EQ(reopened.playedTimeSeconds, 43200);
    EXPECT_EQ(data, (std::vector<uint8_t>{0x23}));
}

TEST_F(LocalGameServicesTest, TheAchievementScreenListsAllFiveWithTheirStateAndCloses) {
    // Swaps in an engine that draws offscreen, so that captures work. It comes before load() and
    // open(), which need the engine they will run on.
    makeEngine(engine::EngineConfig::Display::Offscreen);
    load(kBehind);
    LocalGameServices& gs = open("");
    gs.reportProgress(GPSID::achievement_responde_correctamente_5_preguntas(), 100);
    gs.reportProgress(GPSID::achievement_responde_correctamente_10_preguntas(), 100);
    frames(1);
    // Names as long as real ones, so the picture shows how they wrap.
    Idioma::updateTranslations();
    const char* english[] = {"Answer 5 questions correctly", "Answer 10 questions correctly",
                             "Answer 15 questions correctly", "Answer 20 questions correctly",
                             "Lumetto: answer all 21 levels"};
    const char* tags[] = {"achievement_level_5", "achievement_level_10", "achievement_level_15", "achievement_level_20",
                          "achievement_level_21"};
    // Rows take their names from the translation table under the achievement's tag. The entries
    // are written after updateTranslations(), so that these texts are the ones in force.
    for (int i = 0; i < 5; ++i) Idioma::translations[tags[i]] = english[i];
    gs.showAchievements();
    EXPECT_EQ(overlay("CanvasAchievements"), nullptr);
    frames(1);
    ASSERT_NE(overlay("CanvasAchievements"), nullptr);

    EXPECT_EQ(rowTexts("CanvasAchievements", "Name"), std::vector<std::string>(std::begin(english), std::end(english)));
    std::vector<std::string> icons;
    for (auto& row : overlay("CanvasAchievements")->getComponent<GameServicesScreen>()->rows())
        icons.push_back(row->find("Icon")->getComponent<engine::Image>()->sprite);
    // The icon shows the state: two achievements were reported at 100 and carry the trophy, the
    // other three the lock.
    EXPECT_EQ(icons, (std::vector<std::string>{"assets/art/trophy.svg", "assets/art/trophy.svg", "assets/art/lock.svg",
                                               "assets/art/lock.svg", "assets/art/lock.svg"}));
    screenshot("lumetto_achievements.png");

    bool behindPressed = false;
    // The listener proves the point from the other side: a press that leaked through the overlay
    // would set the flag.
    find("Canvas/Behind")->getComponent<engine::Button>()->onClick.addListener([&] { behindPressed = true; });
    // On a 1080 x 1920 screen the button's centre is at x = 540 and y = 960 + 820 = 1780, so the
    // tap would hit it squarely if nothing covered it.
    eng->input().injectTap(540, 1780);  // the backdrop, over the button behind
    frames(2);
    EXPECT_FALSE(behindPressed);
    // A tap on the backdrop does not close the screen either; only the close button below does.
    ASSERT_NE(overlay("CanvasAchievements"), nullptr);

    // The tap point is computed from the laid-out rectangle, so a change in the panel's layout
    // does not break the test.
    engine::RectF close = overlay("CanvasAchievements")->find("Panel/ButtonClose")->worldRect();
    eng->input().injectTap(close.x + close.w / 2, close.y + close.h / 2);
    frames(2);
    EXPECT_EQ(overlay("CanvasAchievements"), nullptr);
}

TEST_F(LocalGameServicesTest, TheLeaderboardScreenShowsTheLocalPlayersBestScore) {
    makeEngine(engine::EngineConfig::Display::Offscreen);
    load(kBehind);
    LocalGameServices& gs = open("");
    gs.showLeaderboard(GPSID::leaderboard_lumetto_tiempo());
    frames(1);
    ASSERT_NE(overlay("CanvasLeaderboard"), nullptr);
    // A player without a score still gets a row, with a dash for the value.
    EXPECT_EQ(rowTexts("CanvasLeaderboard", "Value"), (std::vector<std::string>{"-"}));  // nothing reported yet

    for (int score : {8250, 15840, 990}) gs.reportScore(score, GPSID::leaderboard_lumetto_tiempo());
    gs.showLeaderboards();
    gs.showLeaderboards();  // a second press replaces the screen, never stacks a second one
    frames(2);
    // The screen opened before the scores is still up at this point, so three show calls must
    // leave one tagged object.
    EXPECT_EQ(eng->scene()->findWithTag("GameServicesScreen").size(), 1u);
    EXPECT_EQ(rowTexts("CanvasLeaderboard", "Name"), (std::vector<std::string>{"Player"}));
    // The earlier dash is gone, so the replacing screen was filled from the current scores: 15840
    // is the highest of the three.
    EXPECT_EQ(rowTexts("CanvasLeaderboard", "Value"), (std::vector<std::string>{"15840"}));
    EXPECT_EQ(rowTexts("CanvasLeaderboard", "Rank"), (std::vector<std::string>{"1"}));
    screenshot("lumetto_leaderboard.png");
}

}  // namespace
