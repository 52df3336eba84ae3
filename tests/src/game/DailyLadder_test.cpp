#include "game/DailyLadder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "coins/DailyCoinsManager.h"
#include "common/Logs.h"
#include "engine/ui/Graphics.h"
#include "game/CanvasGame.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"
#include "game/GameStats.h"
#include "game/StringUtil.h"
#include "shell/SceneManagerZorvan.h"
#include "support/EngineFixture.h"

namespace {

constexpr int64_t kDay = DailyLadder::kTicksPerDay;

class DailyLadderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Logs::isDebug = false;
        DataBaseAccess::reset();
        prefs().setString("IDIOMA", "en");
        now = std::time(nullptr);
        DailyCoinsManager::clock = [this] { return now; };
        // The start screen's daily coins are paid for today: their toast is not the one under test.
        prefs().setString(DailyCoinsManager::key, std::to_string(DailyLadder::today()));
    }
    void TearDown() override {
        DailyCoinsManager::clock = nullptr;
        DailyLadder::active = false;
        DataBaseAccess::fixedIds.clear();
        Logs::isDebug = true;
        EngineFixture::TearDown();
    }
    std::time_t now = 0;
};

TEST_F(DailyLadderTest, TheDrawIsTheDatesAloneWithOneRowPerLevelAndNoneTwice) {
    const int64_t today = DailyLadder::today();
    const auto first = DailyLadder::draw(today);
    ASSERT_EQ(first.size(), size_t(DailyLadder::kLevels));
    EXPECT_EQ(std::set<int64_t>(first.begin(), first.end()).size(), first.size());
    DataBaseAccess::reset();  // a fresh process: nothing but the date, the language and the pack
    EXPECT_EQ(DailyLadder::draw(today), first);
    EXPECT_NE(DailyLadder::draw(today + kDay), first);
    // Each level's row lies in that level's difficulty band.
    auto connection = DataBaseAccess::getConnection();
    for (int level = 1; level <= DailyLadder::kLevels; ++level) {
        auto row = connection->row(first[size_t(level) - 1]);
        ASSERT_TRUE(row);
        const std::string band = DataBaseAccess::getDificultatWhere(level);  // "dificultat BETWEEN a AND b"
        const int lo = band[band.size() - 7] - '0', hi = band.back() - '0';
        EXPECT_GE(row->dificultat, lo) << level;
        EXPECT_LE(row->dificultat, hi) << level;
    }
}

TEST_F(DailyLadderTest, TheStreakCountsConsecutiveDaysAndASecondGameADayShowsTheResult) {
    EXPECT_EQ(DailyLadder::streak(), 0);
    DailyLadder::play(nullptr);
    frames(1);
    EXPECT_EQ(eng->sceneName(), "GameScene");
    EXPECT_TRUE(DailyLadder::active);
    EXPECT_EQ(DataBaseAccess::fixedIds, DailyLadder::draw(DailyLadder::today()));
    EXPECT_EQ(DailyLadder::streak(), 1);
    EXPECT_TRUE(DailyLadder::playedToday());

    // The same day again: the day's result, no second game.
    eng->openScene("MainScene");
    DailyLadder::play(nullptr);
    frames(1);
    EXPECT_EQ(eng->sceneName(), "MainScene");
    EXPECT_EQ(DailyLadder::streak(), 1);
    auto* toast = eng->scene()->findActive("TextToast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getComponent<engine::Text>()->text,
              "Today's daily ladder: no level cleared. A new one tomorrow!");  // never "level 0"

    now += 24 * 3600;  // the next day: the streak grows
    DailyLadder::play(nullptr);
    EXPECT_EQ(DailyLadder::streak(), 2);
    frames(1);
    eng->openScene("MainScene");
    frames(1);
    EXPECT_EQ(comp<engine::Text>("Canvas/ButtonDaily/Streak")->text, "Streak: 2");  // on the tile too
    EXPECT_TRUE(find("Canvas/ButtonDaily/Played")->activeSelf());
    now += 3 * 24 * 3600;  // days missed: it is gone, then starts again
    EXPECT_EQ(DailyLadder::streak(), 0);
    DailyLadder::play(nullptr);
    EXPECT_EQ(DailyLadder::streak(), 1);
    EXPECT_EQ(DailyLadder::longestStreak(), 2);

    // Any other game draws at random again.
    SceneManagerZorvan::goToScene(3);
    EXPECT_FALSE(DailyLadder::active);
    EXPECT_TRUE(DataBaseAccess::fixedIds.empty());
}

// The daily game asks the drawn rows, level by level, and again the same ones after a fall; its
// answers count for the topics of those rows.
TEST_F(DailyLadderTest, TheDailyGameAsksTheDrawnRowsInOrder) {
    DailyLadder::play(nullptr);
    frames(2);
    auto* game = comp<CanvasGame>("Canvas");
    ASSERT_NE(game, nullptr);
    const std::vector<int64_t> ids = DailyLadder::draw(DailyLadder::today());
    const std::vector<int> topics = DailyLadder::temas;
    ASSERT_EQ(ids.size(), size_t(DailyLadder::kLevels));
    auto connection = DataBaseAccess::getConnection();
    // The wrong answer is stored in plain text: it names the row on screen.
    auto wrongOf = [&](int level) { return connection->row(ids[size_t(level) - 1])->resposta1; };
    auto onScreen = [&] {
        const auto f = StringUtil::split(DataBaseAccess::getPreguntaActual(), ';');
        return f.size() == 5 ? std::vector<std::string>{f[2], f[3]} : std::vector<std::string>{};
    };
    auto shows = [&](const std::string& answer) {
        const auto a = onScreen();
        return std::find(a.begin(), a.end(), answer) != a.end();
    };
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(GamePref::getNivell(), level);
        EXPECT_TRUE(shows(wrongOf(level)));
        game->buttonClick(game->correctAnswer);
        eng->runSeconds(2.0);
    }
    game->buttonClick(1 - game->correctAnswer);
    eng->runSeconds(2.0);
    ASSERT_EQ(GamePref::getNivell(), 1);
    EXPECT_EQ(game->preguntes.size(), 4u);
    const auto first = StringUtil::split(game->preguntes[0], ';');
    EXPECT_TRUE(first[2] == wrongOf(1) || first[3] == wrongOf(1));
    // Three right and one wrong, each on the topic of its row.
    std::map<int, int> asked, right;
    for (int level = 1; level <= 4; ++level) ++asked[topics[size_t(level) - 1]];
    for (int level = 1; level <= 3; ++level) ++right[topics[size_t(level) - 1]];
    for (int t = 1; t <= 6; ++t) {
        EXPECT_EQ(GameStats::asked(t), asked[t]) << t;
        EXPECT_EQ(GameStats::right(t), right[t]) << t;
    }
}

TEST_F(DailyLadderTest, AStoredDayThatIsNoDayCountsAsNeverPlayed) {
    for (const char* bad : {"yesterday", "-5", "99999999999999999999", ""}) {
        SCOPED_TRACE(bad);
        prefs().setString(DailyLadder::kLastDayKey, bad);
        prefs().setInt(DailyLadder::kStreakKey, 9);
        expectError("daily_last_day: '" + std::string(bad) + "' is not a day");
        EXPECT_EQ(DailyLadder::lastDay(), 0);
        EXPECT_EQ(DailyLadder::streak(), 0);
        EXPECT_FALSE(DailyLadder::playedToday());
    }
}

}  // namespace
