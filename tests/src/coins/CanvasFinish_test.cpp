/*
 * Checks the results screen from outside: a test stores a finished game in the preferences, opens
 * the scene through show(), and reads back texts, active flags, sounds, speech, service calls and
 * the coin balance. The screen takes its input from storage, so topic, earlier bests, sound and
 * the assisted and daily flags are set before show(). The engine's time is stepped by hand with
 * runSeconds() and frames(), which lets a test stop in the middle of the coin burst or the
 * count-up. Stored bests carry over from one show() to the next within a test, so a test with
 * several games either relies on that or writes the values again.
 */
#include "coins/CanvasFinish.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "coins/CoinsHelper.h"
#include "coins/DailyCoinsManager.h"
#include "coins/DialogReview.h"
#include "common/Logs.h"
#include "device/Clipboard.h"
#include "device/Util.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/IosShareBridge.h"
#include "engine/render/sdl/Backend.h"
#include "engine/ui/Button.h"
#include "game/DailyLadder.h"
#include "game/GamePref.h"
#include "i18n/TextToSpeechZorvan.h"
#include "online/GameServicesClient.h"
#include "shell/ComponentSo.h"
#include "support/EngineFixture.h"

namespace {

// The real results scene after a game whose points and furthest level are stored as given.
class CanvasFinishTest : public EngineFixture {
protected:
    // The base fixture comes first because prefs() and the savers below need what it prepares. The
    // language and topic 7 fixed here decide which keys the bests are stored under, such as "14en"
    // and "LEVEL77en" further down.
    void SetUp() override {
        EngineFixture::SetUp();
        Logs::isDebug = false;
        auto rec = std::make_unique<engine::RecordingGameServices>();
        // Taken before the move: GameServicesClient owns the recorder from the next line on, and
        // this plain pointer is just a way to read its calls.
        services = rec.get();
        GameServicesClient::set(std::move(rec));
        prefs().setString("IDIOMA", "en");
        GamePref::saveGameMode(7);
        CoinsHelper::saveCoins(100);
        prefs().setInt("firts_time_coins_1", 1);  // the first-run grant is not under test here
        // Nor the start screen's daily grant: today's is already paid.
        prefs().setString("dailyCoins", std::to_string(DailyCoinsManager::midnightTicks(std::time(nullptr))));
    }
    // Looks for a piece of text in the calls recorded since SetUp; nothing clears them between two
    // shows. Callers put a space before a number so that " 9000" does not match inside a longer
    // one such as 19000.
    bool reported(const std::string& what) const {
        for (auto& c : services->calls)
            if (c.find(what) != std::string::npos) return true;
        return false;
    }
    // Undoes the global state in reverse order. The services pointer must not be used after the
    // reset, since the recorder was handed over to GameServicesClient.
    void TearDown() override {
        GameServicesClient::reset();
        Logs::isDebug = true;
        EngineFixture::TearDown();
    }
    // Stores the game first and opens the scene second, as the screen reads these values when it
    // opens. It can be called again in one test: the scene is opened anew and finish is looked up
    // again, so component pointers kept from an earlier call must not be reused.
    void show(int points, int furthestLevel) {
        GamePref::savePoints(points);
        GamePref::saveNivellMaxArribat(furthestLevel);
        eng->openScene("FinishGameScene");
        finish = comp<CanvasFinish>("Canvas");
        ASSERT_NE(finish, nullptr);
    }
    std::string text(const std::string& path) { return comp<engine::Text>(path)->text; }

    engine::RecordingGameServices* services = nullptr;
    CanvasFinish* finish = nullptr;
};

TEST_F(CanvasFinishTest, AGameOfZeroOrOnePointEarnsNothingAndHidesTheBag) {
    // Both values lie below the two points that earn coins in the tests further down.
    for (int points : {0, 1}) {
        CoinsHelper::saveCoins(100);
        show(points, 3);
        EXPECT_FALSE(find("Canvas/Bag")->activeSelf());
        eng->runSeconds(3);
        // Leaving the screen is part of the check: coins still owed are paid on leaving, so a
        // wrongly granted reward would show up in the balance here.
        eng->openScene("MainScene");
        EXPECT_EQ(CoinsHelper::getCoins(), 100) << points;
    }
}

// On the desktop the results' Share does what the menu's does: the invitation goes to the clipboard,
// and the toast says whether it got there (headless: no clipboard).
TEST_F(CanvasFinishTest, ShareOnTheDesktopCopiesTheInvitationAsTheMenuDoes) {
    show(0, 3);
    eng->runSeconds(4.5);  // any toast of the screen gone
    finish->sharePoints();
    // The text can be read back through Clipboard even in the headless run where the toast reports
    // that no clipboard took it, so both checks hold together.
    EXPECT_EQ(Clipboard::getText(), Util::invitationText() + " " + Util::getDownloadLink());
    auto* toast = eng->scene()->findActive("TextToast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getComponent<engine::Text>()->text, "The invitation could not be copied: there is no clipboard");
}

// The number in the headline is the furthest level less one: reaching level 8 means 7 cleared, and
// 22 means all 21. In the last case the old best of 50000 keeps 9000 points from being a new best,
// which leaves the headline to the finished ladder.
TEST_F(CanvasFinishTest, TheHeadlineSaysWhatHappenedUnderTheTopicsNameAndPicture) {
    struct Case {
        int bestBefore, points, furthest;
        std::string headline;
    };
    for (const Case& c : {Case{500, 300, 8, "Levels cleared: 7"}, Case{500, 900, 8, "New best score!"},
                          Case{0, 0, 1, "No level cleared"}, Case{50000, 9000, 22, "All 21 levels cleared!"}}) {
        SCOPED_TRACE(c.headline);
        GamePref::saveGameMode(3);
        // Written for every case because the game before may have raised the best: after the
        // 900-point game, the case with no points needs it back at 0. The assertion below confirms
        // that this key is the one getBestScore() reads for the current topic.
        prefs().setInt(GamePref::keyBestScore(3), c.bestBefore);
        ASSERT_EQ(GamePref::getBestScore(), c.bestBefore);
        show(c.points, c.furthest);
        EXPECT_EQ(text("Canvas/Headline/Text"), c.headline);
        EXPECT_EQ(text("Canvas/Headline/Topic"), "History");
        EXPECT_EQ(finish->imageTopic->sprite, find("Canvas/Topics/Tile3/Icon")->getComponent<engine::Image>()->sprite);
    }
}

TEST_F(CanvasFinishTest, TheCoinsLineStaysWithItsLabelAfterTheBurstAndWithoutCoins) {
    show(2, 2);
    EXPECT_EQ(text("Canvas/Bag/Coins"), "+10");
    EXPECT_EQ(text("Canvas/CoinsWon/Value"), "");  // "+10" on screen once: in the bag while the coins fly
    // Long enough for the last coin to land and the bag to be hidden, which is when the amount
    // moves to the line below.
    eng->runSeconds(2.5);
    ASSERT_FALSE(find("Canvas/Bag")->activeSelf());
    EXPECT_TRUE(find("Canvas/CoinsWon")->activeInHierarchy());
    EXPECT_EQ(text("Canvas/CoinsWon/Value"), "+10");
    EXPECT_EQ(text("Canvas/CoinsWon/Label"), "Coins earned");
    // Without coins there is no burst to wait for, so the line shows its "+0" as soon as the
    // screen opens.
    show(0, 1);
    EXPECT_TRUE(find("Canvas/CoinsWon")->activeInHierarchy());
    EXPECT_EQ(text("Canvas/CoinsWon/Value"), "+0");
}

TEST_F(CanvasFinishTest, LandingCoinsAndButtonClicksSoundOnlyWithSoundOn) {
    auto count = [&](const std::string& clip) {
        return std::count(eng->audio().played.begin(), eng->audio().played.end(), clip);
    };
    for (bool sound : {false, true}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        ComponentSo::saveSound(sound);
        // Emptied before the screen opens, so that each pass counts its own sounds alone: ten
        // landings for the ten coins of a two-point game, then one click.
        eng->audio().played.clear();
        show(2, 2);
        eng->runSeconds(2.5);
        EXPECT_EQ(count("assets/sounds/coin.wav"), sound ? 10 : 0);
        find("Canvas/ButtonShare")->getComponent<engine::Button>()->click();
        EXPECT_EQ(count("assets/sounds/click.wav"), sound ? 1 : 0);
    }
}

TEST_F(CanvasFinishTest, TwoPointsEarnTenCoinsThatLandOneByOne) {
    show(2, 2);
    EXPECT_EQ(text("Canvas/Bag/Coins"), "+10");
    // The results burst timed in CoinEffect_test.cpp lands its coins from 1.2 s to 2.1 s, so 1.5 s
    // falls between the first and the last, and the further second takes it past the end.
    eng->runSeconds(1.5);
    int midway = CoinsHelper::getCoins();
    EXPECT_GT(midway, 100);
    EXPECT_LT(midway, 110);
    eng->runSeconds(1.0);
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
    EXPECT_FALSE(find("Canvas/Bag")->activeSelf());
    EXPECT_EQ(text("Canvas/Wallet/Value"), "110");
}

TEST_F(CanvasFinishTest, LeavingDuringTheBurstStillPaysExactlyTen) {
    // 500 points earn the same ten coins as 2 points do: the reward does not grow with the score.
    show(500, 4);
    eng->runSeconds(1.5);
    comp<engine::Button>("Canvas/ButtonNextGame")->click();  // next game in the same topic
    frames(1);
    EXPECT_EQ(eng->sceneName(), "GameScene");
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
    // Two more seconds at 60 frames a second, more than the burst had left. A coin that still
    // landed after the rest was paid on leaving would lift the balance above 110.
    frames(120);
    EXPECT_EQ(CoinsHelper::getCoins(), 110);
    EXPECT_EQ(GamePref::getPoints(), 0);
    EXPECT_EQ(GamePref::getGameMode(), 7);
}

TEST_F(CanvasFinishTest, ShowsTheLevelBelowTheFurthestAndTheStoredBestsAndReportsTheBest) {
    // Both bests are above the coming game's 4200 points and level 8, so the screen has to keep
    // them and report 9000, not the score just made.
    GamePref::saveBestScore(9000);
    GamePref::saveBestLevel(15);
    show(4200, 9);
    EXPECT_EQ(text("Canvas/Points/Value"), "0");  // the points count up as the screen opens
    // The count-up is caught strictly between its ends, which shows that it moves gradually. After
    // another second it has to stand on the exact score.
    eng->runSeconds(0.5);
    const int32_t midway = std::stoi(text("Canvas/Points/Value"));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 4200);
    eng->runSeconds(1.0);
    EXPECT_EQ(text("Canvas/Points/Value"), "4200");
    EXPECT_EQ(text("Canvas/Level/Value"), "8");
    EXPECT_EQ(text("Canvas/BestPoints/Value"), "9000");
    EXPECT_EQ(text("Canvas/BestLevel/Value"), "15");
    EXPECT_EQ(prefs().getInt("14en"), 9000);
    EXPECT_TRUE(reported(" 9000")) << ::testing::PrintToString(services->calls);
    EXPECT_FALSE(reported(" 4200"));
    show(9500, 22);  // a new best: stored, shown and reported
    EXPECT_EQ(text("Canvas/Level/Value"), "21");
    EXPECT_EQ(text("Canvas/BestPoints/Value"), "9500");
    // The stored best level is the level cleared, 21, not the furthest level reached, 22.
    EXPECT_EQ(prefs().getInt("LEVEL77en"), 21);
}

// With read-aloud on, the headline and the level reached are said as the results open; off, nothing.
TEST_F(CanvasFinishTest, WithReadAloudOnTheHeadlineAndTheLevelAreSaid) {
    // Keeps the spoken texts alone, without the "speak " prefix of six characters, and leaves out
    // other recorded calls such as "stop".
    auto said = [&] {
        std::vector<std::string> out;
        for (const auto& c : speech->calls)
            if (c.rfind("speak ", 0) == 0) out.push_back(c.substr(6));
        return out;
    };
    show(100, 3);
    EXPECT_TRUE(said().empty());
    TextToSpeechZorvan::saveSound(true);
    // The silent game before this one stored 100 as the best, so 4200 beats it. Comparing the
    // whole list also proves that headline and level are said in one call.
    show(4200, 9);
    EXPECT_EQ(said(), std::vector<std::string>{"New best score! Level 8."});
    // The other headlines name the level themselves.
    show(0, 4);
    EXPECT_EQ(said().back(), "Levels cleared: 3.");
    show(0, 1);
    EXPECT_EQ(said().back(), "No level cleared.");
}

// A game played with an assist says so, keeps its bests apart from the unassisted ones and sends
// nothing to the leaderboard.
TEST_F(CanvasFinishTest, AnAssistedGameIsMarkedKeepsItsOwnBestsAndReportsNoScore) {
    // Saved before the assisted flag is set, so these bests belong to the unassisted games and
    // must come through the assisted one unchanged.
    GamePref::saveBestScore(9000);
    GamePref::saveBestLevel(15);
    GamePref::saveAssistedGame(true);
    show(4200, 9);
    EXPECT_TRUE(find("Canvas/Headline/Assisted")->activeInHierarchy());
    EXPECT_EQ(text("Canvas/Headline/Assisted/Text"), "Assisted");
    EXPECT_EQ(text("Canvas/BestPoints/Value"), "4200") << "the assisted bests start afresh";
    EXPECT_EQ(text("Canvas/BestLevel/Value"), "8");
    EXPECT_EQ(prefs().getInt("ASSISTED_14en"), 4200);
    EXPECT_EQ(prefs().getInt("ASSISTED_LEVEL77en"), 8);
    EXPECT_EQ(prefs().getInt("14en"), 9000) << "the unassisted best is untouched";
    EXPECT_EQ(prefs().getInt("LEVEL77en"), 15);
    // These checks have to come before the unassisted game below. The recorder keeps its calls, so
    // finding " 9000" afterwards proves that the second game sent it only because it was absent
    // here.
    EXPECT_FALSE(reported("Score")) << ::testing::PrintToString(services->calls);
    EXPECT_FALSE(reported(" 4200"));
    EXPECT_FALSE(reported(" 9000"));
    GamePref::saveAssistedGame(false);
    show(100, 3);
    EXPECT_FALSE(find("Canvas/Headline/Assisted")->activeInHierarchy());
    EXPECT_EQ(text("Canvas/BestPoints/Value"), "9000");
    EXPECT_TRUE(reported(" 9000"));
}

TEST_F(CanvasFinishTest, TopicTilesShowTheBestOfEachTopic) {
    // The best is saved under whichever topic is current, hence the switch to 3 and back to 7
    // before the game. Tile 7 then shows this game's own 10 points as its first best, and the
    // unplayed topic 1 shows 0.
    GamePref::saveGameMode(3);
    GamePref::saveBestScore(1234);
    GamePref::saveGameMode(7);
    show(10, 2);
    frames(1);
    EXPECT_EQ(text("Canvas/Topics/Tile3/Points"), "1234");
    EXPECT_EQ(text("Canvas/Topics/Tile7/Points"), "10");
    EXPECT_EQ(text("Canvas/Topics/Tile1/Points"), "0");
}

TEST_F(CanvasFinishTest, TheShareTextIsTheInvitationWithoutThePoints) {
    // Selects the share bridge instead of the desktop's clipboard. The score 4321 is distinctive
    // enough to be searched for in the recorded share text.
    eng->services().kind = engine::PlatformKind::IPhone;
    show(4321, 5);
    finish->sharePoints();
    auto* ios = dynamic_cast<engine::RecordingIosShareBridge*>(eng->services().iosShare.get());
    ASSERT_NE(ios, nullptr);
    ASSERT_FALSE(ios->calls.empty());
    EXPECT_EQ(ios->calls.back().find("4321"), std::string::npos) << ios->calls.back();
    EXPECT_NE(ios->calls.back().find("Lumetto"), std::string::npos) << ios->calls.back();
}

}  // namespace

namespace {

// The same setup with drawing to an offscreen surface, for a test that captures the picture.
class CanvasFinishPicture : public CanvasFinishTest {
protected:
    engine::EngineConfig::Display display() const override { return engine::EngineConfig::Display::Offscreen; }
};

TEST_F(CanvasFinishPicture, MidBurstSomeCoinsHaveLandedAndTheLabelCountsTheRest) {
    show(3000, 8);
    eng->runSeconds(1.55);
    std::string label = text("Canvas/Bag/Coins");
    int left = std::stoi(label.substr(1));
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 10);
    // The label goes down when a coin is launched, the balance goes up when one lands, and coins
    // in between are children of Launch. With 4 landed, 3 in the air and 3 in the bag, 104 + 3
    // equals 110 - 3.
    EXPECT_EQ(CoinsHelper::getCoins() + left, 110 - int(finish->gameObject().find("Bag/Launch")->childCount()));
    bool saved = false;
    // The capture is carried out during the next frame, so saved has to stay alive until frames(1)
    // has run and is checked only after it.
    eng->captureScreen([&](SDL_Surface* s) {
        saved = engine::savePng(s, (std::filesystem::temp_directory_path() / "lumetto-results-burst.png").string(),
                                nullptr);
    });
    frames(1);
    EXPECT_TRUE(saved);
}

TEST_F(CanvasFinishTest, ANewBestOrTheWholeLadderIsCelebratedAndABadGameSaysWhatToTry) {
    // A celebration takes precedence over the tip: 990 points with one level cleared beat the best
    // of 500 and are celebrated, while 120 points with two levels cleared get the tip. The game of
    // 300 points and seven levels gets neither.
    struct Case {
        int bestBefore, points, furthest;
        bool celebrated, tip;
    };
    for (bool sound : {true, false})
        for (const Case& c :
             {Case{500, 900, 8, true, false}, Case{50000, 9000, 22, true, false}, Case{500, 300, 8, false, false},
              Case{0, 0, 1, false, true}, Case{500, 120, 3, false, true}, Case{500, 990, 2, true, false}}) {
            SCOPED_TRACE(std::to_string(c.points) + " points, furthest " + std::to_string(c.furthest) +
                         (sound ? ", sound on" : ", sound off"));
            ComponentSo::saveSound(sound);
            // The best score is put back for each case, since the games before it may have raised
            // it. The best level is left to build up from case to case.
            prefs().setInt(GamePref::keyBestScore(7), c.bestBefore);
            eng->audio().played.clear();
            show(c.points, c.furthest);
            eng->runSeconds(1.5);
            auto* stars = find("Canvas/Headline/Celebration");
            EXPECT_EQ(stars->activeSelf(), c.celebrated);
            if (c.celebrated) {
                for (auto& star : stars->children()) EXPECT_TRUE(star->activeSelf());
            }
            const auto fanfares =
                std::count(eng->audio().played.begin(), eng->audio().played.end(), "assets/sounds/fanfare.wav");
            EXPECT_EQ(fanfares, c.celebrated && sound ? 1 : 0);
            EXPECT_EQ(text("Canvas/Headline/Tip").empty(), !c.tip);
            // Never "level 0", neither for the game nor for a best that is still nothing.
            EXPECT_EQ(text("Canvas/Level/Value"), c.furthest <= 1 ? "-" : std::to_string(c.furthest - 1));
            // Read from storage, not from the table, because it carries over: once the case with
            // furthest level 22 has run, the best stays at 21 for the weaker games that follow.
            const int32_t bestLevel = GamePref::getBestLevel();
            EXPECT_EQ(text("Canvas/BestLevel/Value"), bestLevel <= 0 ? "-" : std::to_string(bestLevel));
        }
    // Clears the level built up by the loop, so that a game with nothing cleared meets a best that
    // is still nothing.
    prefs().setInt(GamePref::keyBestLevel(), 0);
    show(0, 1);
    EXPECT_EQ(text("Canvas/BestLevel/Value"), "-");
}

// A positive score starts at 0, never passes its target halfway and stands on it at or after the
// full time. Zero and negative scores have nothing to count: -5 is shown from the start.
TEST_F(CanvasFinishTest, TheCountUpEndsOnTheScoreWhateverItIs) {
    for (int score : {0, 1, 995, 20000, -5}) {
        EXPECT_EQ(CanvasFinish::countUpValue(score, 0, 1.2), score > 0 ? 0 : score) << score;
        EXPECT_EQ(CanvasFinish::countUpValue(score, 1.2, 1.2), score) << score;
        EXPECT_EQ(CanvasFinish::countUpValue(score, 5, 1.2), score) << score;
        EXPECT_LE(CanvasFinish::countUpValue(score, 0.6, 1.2), std::max(score, 0)) << score;
    }
}

// A daily game keeps its result in the day's keys: the topic bests and the leaderboard stay as they were.
TEST_F(CanvasFinishTest, ADailyGameKeepsItsResultApartAndShowsTheStreak) {
    const int64_t day = DailyCoinsManager::midnightTicks(std::time(nullptr));
    // The last day played is set to today, which makes the stored streak of 4 a current one.
    prefs().setString(DailyLadder::kLastDayKey, std::to_string(day));
    prefs().setInt(DailyLadder::kStreakKey, 4);
    GamePref::saveBestScore(100);
    // The flag is a static shared by the whole program, not part of the scene, so it is switched
    // off right after the screen has opened; left on, it would turn later games and tests into
    // daily ones.
    DailyLadder::active = true;
    show(5000, 7);
    DailyLadder::active = false;
    // Furthest level 7 is kept as 6 cleared. The 5000 points would easily beat the topic's best of
    // 100, which shows that the daily result really bypasses it.
    EXPECT_EQ(DailyLadder::resultLevel(day), 6);
    EXPECT_EQ(DailyLadder::resultPoints(day), 5000);
    EXPECT_EQ(GamePref::getBestScore(), 100);
    EXPECT_EQ(GamePref::getBestLevel(), 0);
    EXPECT_FALSE(reported(" 5000"));
    EXPECT_EQ(text("Canvas/Headline/Topic"), "Daily \xc2\xb7 Streak: 4");
    EXPECT_EQ(text("Canvas/Headline/Tip"), "");
    EXPECT_FALSE(find("Canvas/Headline/Celebration")->activeSelf());  // no topic's best to beat

    // A bad daily game says what to try, as any bad game does, and still shows the streak.
    DailyLadder::active = true;
    show(0, 1);
    DailyLadder::active = false;
    EXPECT_EQ(text("Canvas/Headline/Text"), "No level cleared");
    EXPECT_EQ(text("Canvas/Headline/Topic"), "Daily \xc2\xb7 Streak: 4");
    EXPECT_NE(text("Canvas/Headline/Tip"), "");
    EXPECT_EQ(DailyLadder::resultLevel(day), 6);  // the day's better result stays
}

// With read-aloud on the page is read as it opens; closed by the back key as by its button, the
// reading stops with it.
TEST_F(CanvasFinishTest, TheReviewReadsItsPageAloudAndStopsWhenTheBackKeyClosesIt) {
    prefs().setInt("sonido", 1);
    // The list of misses is static and outlives scenes and tests, so it is emptied before this
    // game's miss is added.
    DialogReview::clearMisses();
    DialogReview::addMiss("2;question 1;wrong;right 1;1");
    show(300, 3);
    frames(1);
    comp<engine::Button>("Canvas/ButtonReview")->click();
    auto* review = comp<DialogReview>("Canvas/DialogReview/Body");
    ASSERT_TRUE(review->isOpen());
    frames(1);
    ASSERT_FALSE(speech->calls.empty());
    EXPECT_NE(speech->calls.back().find("Question 1. Right answer: right 1."), std::string::npos)
        << speech->calls.back();
    // Escape plays the back key here. The frames after it let the dialog handle the key, and the
    // last speech call must then be the stop.
    eng->input().injectKey(engine::Key::Escape);
    frames(2);
    EXPECT_FALSE(review->isOpen());
    ASSERT_FALSE(speech->calls.empty());
    EXPECT_EQ(speech->calls.back(), "stop");
}

TEST_F(CanvasFinishTest, TheReviewListsTheMissesAPageAtATimeAndReportsEachOne) {
    DialogReview::clearMisses();
    for (int i = 1; i <= 4; ++i)
        DialogReview::addMiss("2;question " + std::to_string(i) + ";wrong;right " + std::to_string(i) + ";1");
    DialogReview::addMiss("2;question 1;wrong;right 1;1");  // missed again after a fall: listed once
    DialogReview::addMiss("no fields");
    // Six additions leave four entries: the repeated question is dropped, and so is the text
    // without the separated fields.
    ASSERT_EQ(DialogReview::misses.size(), 4u);
    show(300, 3);
    comp<engine::Button>("Canvas/ButtonReview")->click();
    auto* review = comp<DialogReview>("Canvas/DialogReview/Body");
    ASSERT_NE(review, nullptr);
    ASSERT_TRUE(review->isOpen());
    EXPECT_EQ(review->pages(), 2);
    // Rows are numbered within the page, so Row1 is question 1 on the first page and question 4 on
    // the second. Three misses fit on a page, which makes two pages out of four.
    const std::string row = "Canvas/DialogReview/Body/ImageBackground/Rows/Row1/";
    EXPECT_EQ(text(row + "Question"), "Question 1");
    EXPECT_EQ(text(row + "Answer"), "Right answer: right 1");
    comp<engine::Button>("Canvas/DialogReview/Body/ImageBackground/Rows/Row2/ButtonReport")->click();
    ASSERT_EQ(urls->opened.size(), 1u);
    // The address carries the question as it was stored, in lower case, though the row shows it
    // capitalised. It is percent-encoded: %20 is a space and %0d%0a a line break.
    EXPECT_NE(urls->opened[0].find("2-%20question%202%0d%0a%0d%0a1-%20question%202%0d%0a"), std::string::npos)
        << urls->opened[0];
    review->nextPage();
    EXPECT_EQ(text(row + "Question"), "Question 4");
    EXPECT_FALSE(find("Canvas/DialogReview/Body/ImageBackground/Rows/Row2")->activeSelf());
    review->close();
    EXPECT_FALSE(review->isOpen());

    // Emptied while the dialog is closed: show() has to read the list again, not bring back the
    // old rows.
    DialogReview::clearMisses();
    review->show();
    EXPECT_TRUE(find("Canvas/DialogReview/Body/ImageBackground/Empty")->activeSelf());
    EXPECT_EQ(text("Canvas/DialogReview/Body/ImageBackground/Empty"), "No misses in this game!");
}

}  // namespace
