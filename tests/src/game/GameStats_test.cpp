/*
 * Plays a short history game through the real scenes, then checks the totals it leaves behind,
 * first through the static GameStats calls and then as the statistics dialog prints them. The
 * expected figures follow from the clicks made, so a change to the clicks or the waits means
 * working the figures out again. The second test skips the game: it plants an unreadable stored
 * list and checks that recording goes on from an empty one.
 */
#include "game/GameStats.h"

#include <gtest/gtest.h>

#include <ctime>

#include "coins/DailyCoinsManager.h"
#include "common/Logs.h"
#include "engine/ui/Graphics.h"
#include "game/CanvasGame.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"
#include "online/GameServicesClient.h"
#include "shell/DialogStatistics.h"
#include "shell/SceneManagerZorvan.h"
#include "support/EngineFixture.h"

namespace {

class GameStatsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Logs::isDebug = false;
        DataBaseAccess::reset();
        GameServicesClient::reset();
        prefs().setString("IDIOMA", "en");
        // Both coin entries are stored before a scene opens, the daily one worked out from the
        // current time, so the test does not depend on a fixed date.
        prefs().setInt("firts_time_coins_1", 1);
        prefs().setString(DailyCoinsManager::key, std::to_string(DailyCoinsManager::midnightTicks(std::time(nullptr))));
    }
    void TearDown() override {
        Logs::isDebug = true;
        EngineFixture::TearDown();
    }
    // A missing child and a child without a Text both give "(none)", so a changed layout shows up
    // as a failed comparison and not as a null dereference.
    std::string text(engine::GameObject& row, const char* name) {
        auto* g = row.find(name);
        auto* t = g ? g->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "(none)";
    }
};

// A history game of one right and one wrong answer, then the overall time stopped: it counts as one
// game, both answers count for history alone, its two questions are seen, and the dialog says so.
TEST_F(GameStatsTest, AGameCountsItsAnswersTimeAndQuestionsSeenAndTheDialogShowsThem) {
    SceneManagerZorvan::goToScene(GamePref::TEMA_3_HISTORIA);
    frames(2);
    auto* game = comp<CanvasGame>("Canvas");
    ASSERT_NE(game, nullptr);
    game->buttonClick(game->correctAnswer);
    eng->runSeconds(2.0);
    // The answers are numbered 0 and 1, so 1 - correctAnswer is the wrong one (1 - 0 = 1, 1 - 1 =
    // 0). The field is read again after the wait because the next question may have its right
    // answer in the other place.
    game->buttonClick(1 - game->correctAnswer);
    eng->runSeconds(2.0);
    ASSERT_EQ(GamePref::getNivell(), 1);
    game->finish();
    eng->runSeconds(5.0);
    ASSERT_EQ(eng->sceneName(), "FinishGameScene");

    EXPECT_EQ(GameStats::games(), 1);
    for (int t = 1; t <= 6; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(GameStats::asked(t), t == 3 ? 2 : 0);
        EXPECT_EQ(GameStats::right(t), t == 3 ? 1 : 0);
    }
    EXPECT_EQ(GameStats::percentRight(3), 50);
    // A topic with nothing asked gives -1, which keeps it apart from 0 percent right.
    EXPECT_EQ(GameStats::percentRight(1), -1);
    EXPECT_GE(GameStats::seconds(), 4);  // the manual clock ran 9 s, the clocks for all but the first frames
    EXPECT_LE(GameStats::seconds(), 9);
    const auto seen = GameStats::seenByTopic();
    EXPECT_EQ(seen.at(3).seen, 2);
    EXPECT_GT(seen.at(3).total, 2);
    for (int t : {1, 2, 4, 5, 6}) EXPECT_EQ(seen.at(t).seen, 0) << t;

    eng->openScene("MainScene");
    auto* dialog = comp<DialogStatistics>("Canvas/DialogStatistics/Body");
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->textGames->text, "1");
    // The rows count from 0 and the topics from 1, so history, topic 3, is at index 2.
    engine::GameObject& history = *dialog->rows->children()[2];
    EXPECT_EQ(text(history, "Right"), "50%");
    EXPECT_EQ(text(history, "Seen"), "2/" + std::to_string(seen.at(3).total));
    EXPECT_EQ(text(*dialog->rows->children()[0], "Right"), "-");  // nothing asked in science
}

TEST_F(GameStatsTest, ADamagedListOfSeenQuestionsStartsAfresh) {
    prefs().setString(GameStats::kSeenKey + "en", "not hex");
    // Announced before recordSeen, the first call to meet the damaged text.
    expectError("stats_seen_en: not a list of rows; started afresh");
    GameStats::recordSeen(5);
    EXPECT_TRUE(GameStats::seen(5));
    EXPECT_FALSE(GameStats::seen(4));
    EXPECT_EQ(prefs().getString(GameStats::kSeenKey + "en", ""), "02");
}

}  // namespace
