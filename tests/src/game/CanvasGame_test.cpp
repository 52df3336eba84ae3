#include "game/CanvasGame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "coins/CoinsHelper.h"
#include "common/Logs.h"
#include "device/Util.h"
#include "engine/render/sdl/Backend.h"
#include "engine/render/sdl/Renderer.h"
#include "engine/ui/Button.h"
#include "game/ButtonAnswer.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"
#include "game/StringUtil.h"
#include "game/Timer.h"
#include "game/TimerSeconds.h"
#include "i18n/TextToSpeechZorvan.h"
#include "online/GameServicesClient.h"
#include "shell/ColorUtil.h"
#include "shell/ComponentSo.h"
#include "shell/DialogRules.h"
#include "shell/SceneManagerZorvan.h"
#include "support/EngineFixture.h"

namespace {

// The real game scene on the real English pack, driven by calls on its controller.
class CanvasGameTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Logs::isDebug = false;
        DataBaseAccess::reset();
        GameServicesClient::reset();
        prefs().setString("IDIOMA", "en");
        SceneManagerZorvan::goToScene(7);
        frames(1);  // the scene change happens at the end of the frame
        ASSERT_EQ(eng->sceneName(), "GameScene");
        game = comp<CanvasGame>("Canvas");
        ASSERT_NE(game, nullptr);
        frames(1);  // start: the first question is drawn
    }
    void TearDown() override {
        Logs::isDebug = true;
        EngineFixture::TearDown();
    }

    // Answers the question shown and waits for the answer sequence (1.9 s) to finish.
    void answer(bool right) {
        game->buttonClick(right ? game->correctAnswer : 1 - game->correctAnswer);
        eng->runSeconds(2.0);
    }
    int level() { return GamePref::getNivell(); }
    engine::Color mark(int lvl) {
        return game->selectorDePreguntaActual->child(size_t(lvl - 1))->getComponent<engine::Image>()->color;
    }
    bool usable(ButtonAnswer* b) { return b->gameObject().getComponent<engine::Button>()->isInteractable(); }

    CanvasGame* game = nullptr;
};

TEST_F(CanvasGameTest, ASecondPressWhileTheFirstIsProcessedIsIgnored) {
    game->buttonClick(game->correctAnswer);
    game->buttonClick(1 - game->correctAnswer);
    eng->runSeconds(2.0);
    EXPECT_EQ(level(), 2);
}

TEST_F(CanvasGameTest, AnswerKeysPressTheirButtonAndAnUnusableButtonIgnoresThem) {
    struct Case {
        engine::Key key;
        int answer;
    };
    int expected = 1;
    for (const Case& c : {Case{engine::Key::Digit1, 0}, Case{engine::Key::Left, 0}, Case{engine::Key::Digit2, 1},
                          Case{engine::Key::Right, 1}}) {
        // The right answer moves up a level, the wrong one back to the first.
        expected = c.answer == game->correctAnswer ? expected + 1 : 1;
        eng->input().injectKey(c.key);
        eng->runSeconds(2.0);
        EXPECT_EQ(level(), expected) << int(c.key);
    }
    // What covers the button, as a tap would find it, takes the key too.
    engine::GameObject* cover = eng->instantiate("CanvasAchievements");
    ASSERT_NE(cover, nullptr);
    eng->input().injectKey(game->correctAnswer == 0 ? engine::Key::Digit1 : engine::Key::Digit2);
    eng->runSeconds(2.0);
    EXPECT_EQ(level(), expected);
    eng->destroy(cover);
    frames(1);

    ButtonAnswer* right = game->correctAnswer == 0 ? game->buttonAnswer1.get() : game->buttonAnswer2.get();
    right->gameObject().getComponent<engine::Button>()->setInteractable(false);
    eng->input().injectKey(game->correctAnswer == 0 ? engine::Key::Digit1 : engine::Key::Digit2);
    eng->runSeconds(2.0);
    EXPECT_EQ(level(), expected);
}

TEST_F(CanvasGameTest, ARightAnswerInTheFirstRunningSecondScores995) {
    frames(10);  // released after 0.1 s: the countdown shows 199
    ASSERT_EQ(game->timer->seconds, 199);
    answer(true);
    EXPECT_EQ(GamePref::getPoints(), 995);
    EXPECT_EQ(game->textScore->text, "995");
}

TEST_F(CanvasGameTest, AFallFromLevelSevenAfterReachingNineRepaintsTheLadderAndReplaysTheQuestions) {
    const std::string firstQuestion = game->textQuestion->text;
    for (int i = 0; i < 8; ++i) answer(true);  // reach level 9
    ASSERT_EQ(level(), 9);
    answer(false);
    ASSERT_EQ(level(), 1);
    EXPECT_EQ(game->textQuestion->text, firstQuestion);  // the same questions come back in order
    for (int i = 0; i < 6; ++i) answer(true);
    ASSERT_EQ(level(), 7);
    const int pointsBefore = GamePref::getPoints();
    answer(false);
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(GamePref::getNivellMaxArribat(), 9);
    EXPECT_EQ(mark(1), game->colorActual);
    for (int l = 2; l <= 8; ++l) EXPECT_EQ(mark(l), game->colorPassatAntic) << l;
    EXPECT_EQ(mark(9), game->colorMaxim);
    for (int l = 10; l <= 21; ++l) EXPECT_EQ(mark(l), game->colorPerDesbloquejar) << l;
    EXPECT_EQ(game->preguntes.size(), 9u);
    for (int i = 0; i < 8; ++i) answer(true);  // levels reached before score nothing
    EXPECT_EQ(GamePref::getPoints(), pointsBefore);
    answer(true);  // level 9 was reached but never answered
    EXPECT_GT(GamePref::getPoints(), pointsBefore);
}

TEST_F(CanvasGameTest, TheLastLevelStores22AndOpensTheResults) {
    for (int i = 0; i < 20; ++i) answer(true);
    ASSERT_EQ(level(), 21);
    game->buttonClick(game->correctAnswer);
    eng->runSeconds(1.95);
    frames(1);
    EXPECT_EQ(GamePref::getNivell(), 22);
    EXPECT_EQ(GamePref::getNivellMaxArribat(), 22);
    EXPECT_EQ(eng->sceneName(), "FinishGameScene");
}

TEST_F(CanvasGameTest, AnAnswerScoredAfterTheOverallTimeOutKeepsThePointsAndTheResultsOpenFourSecondsLater) {
    answer(true);
    const int points = GamePref::getPoints();
    ASSERT_GT(points, 0);
    game->timer->upTime(-195);  // a few seconds left
    while (game->timer->seconds > 0) frames(1);
    eng->runSeconds(0.5);  // the last second is running; the answer is scored 0.9 s after the press
    const double pressAt = eng->time().time;
    game->buttonClick(game->correctAnswer);
    while (!game->timer->isTimeFinish) frames(1);
    const double timeOut = eng->time().time;
    ASSERT_LT(pressAt, timeOut);
    ASSERT_GT(pressAt + 0.9, timeOut);  // so the answer is scored during "time over"
    eng->runSeconds(1.5);
    EXPECT_EQ(GamePref::getPoints(), points);  // 1000 - 5 x 201 would take 5 points away
    EXPECT_EQ(game->textScore->text, std::to_string(points));
    EXPECT_EQ(level(), 2);  // after the time-out the sequence stops: no next level, no new question
    EXPECT_EQ(game->preguntes.size(), 2u);
    EXPECT_TRUE(game->imageTime->activeSelf());
    while (eng->time().time < timeOut + 3.95) frames(1);
    EXPECT_EQ(eng->sceneName(), "GameScene");
    eng->runSeconds(0.1);
    EXPECT_EQ(eng->sceneName(), "FinishGameScene");
}

// The clock's own run-out stops scoring even before this screen has taken it in (its update may come
// after the answer's sequence in a frame).
TEST_F(CanvasGameTest, AnAnswerScoredAfterTheClockRanOutButBeforeTheScreenKnewKeepsThePoints) {
    answer(true);
    const int points = GamePref::getPoints();
    game->buttonClick(game->correctAnswer);
    eng->runSeconds(0.5);
    game->enterFinish = true;   // the screen has not yet started its time-over
    game->timer->seconds = -1;  // a second past the end: 1000 - 5 x 201 would take 5 points away
    game->timer->isTimeFinish = true;
    eng->runSeconds(0.6);
    EXPECT_FALSE(game->finishGlobalTime);
    EXPECT_EQ(GamePref::getPoints(), points);
}

TEST_F(CanvasGameTest, AQuestionRunningOutJustBeforeTheOverallTimeBringsNoQuestionBackDuringTimeOver) {
    answer(true);
    frames(10);
    // Same whole seconds on both: the overall countdown, released later, runs out a few frames after.
    game->timer->upTime(int(game->timerPregunta->seconds - game->timer->seconds));
    while (!game->timerPregunta->isTimeFinish) frames(1);
    ASSERT_FALSE(game->finishGlobalTime);
    while (!game->finishGlobalTime) frames(1);
    eng->runSeconds(0.5);  // past the 0.2 s after which the question time-out would show level 1
    EXPECT_EQ(level(), 2);
    EXPECT_FALSE(usable(game->buttonAnswer1.get()));
    EXPECT_FALSE(usable(game->buttonAnswer2.get()));
    eng->runSeconds(4.0);
    EXPECT_EQ(eng->sceneName(), "FinishGameScene");
}

TEST_F(CanvasGameTest, AJokerForACountdownThatRanOutOrDuringTimeOverIsRefusedWithTheCoinsUntouched) {
    CoinsHelper::saveCoins(100);
    while (!game->timerPregunta->isTimeFinish) frames(1);
    game->OnClickMoreTimePregunta();
    EXPECT_EQ(CoinsHelper::getCoins(), 100);
    EXPECT_TRUE(game->timerPregunta->isTimeFinish);
    eng->runSeconds(0.5);  // level 1 again, a new question countdown
    game->OnClickMoreTimePregunta();
    EXPECT_EQ(CoinsHelper::getCoins(), 80);  // a running countdown still takes the joker

    game->finish();
    frames(1);
    ASSERT_TRUE(game->finishGlobalTime);
    const float overall = game->timer->seconds;
    game->OnClickMoreTimeGeneral();
    game->OnClickMoreTimePregunta();
    EXPECT_EQ(CoinsHelper::getCoins(), 80);
    EXPECT_EQ(game->timer->seconds, overall);
}

TEST_F(CanvasGameTest, APressInTheFirstFrameOfAQuestionKeepsItsCountdownPausedThroughTheAnswer) {
    // The question was shown this frame; its countdown's release is still waiting.
    ASSERT_TRUE(game->timerPregunta->isPauseTime);
    game->buttonClick(game->correctAnswer);
    eng->runSeconds(1.5);  // inside the answer sequence
    EXPECT_TRUE(game->timerPregunta->isPauseTime);
    EXPECT_EQ(game->timerPregunta->seconds, 5);
    EXPECT_EQ(game->textTimePregunta->text, "5:00");
}

TEST_F(CanvasGameTest, JokersChargeTwentyCoinsAndAddTimeOnlyWhenTheBalanceAllows) {
    CoinsHelper::saveCoins(30);
    frames(10);
    float q = game->timerPregunta->seconds, g = game->timer->seconds;
    game->OnClickMoreTimePregunta();
    EXPECT_EQ(CoinsHelper::getCoins(), 10);
    EXPECT_EQ(game->timerPregunta->seconds, q + 10);
    game->OnClickMoreTimeGeneral();  // 10 coins: nothing happens
    EXPECT_EQ(CoinsHelper::getCoins(), 10);
    EXPECT_EQ(game->timer->seconds, g);
    CoinsHelper::saveCoins(20);
    game->OnClickMoreTimeGeneral();
    EXPECT_EQ(CoinsHelper::getCoins(), 0);
    EXPECT_EQ(game->timer->seconds, g + 20);
}

TEST_F(CanvasGameTest, AQuestionTimeOutFallsBackToLevelOneWithoutScoring) {
    answer(true);
    answer(true);
    ASSERT_EQ(level(), 3);
    int points = GamePref::getPoints();
    while (!game->timerPregunta->isTimeFinish) frames(1);
    frames(1);  // the question countdown has run out: buttons locked, texts emptied
    EXPECT_FALSE(usable(game->buttonAnswer1.get()));
    EXPECT_EQ(game->textQuestion->text, "");
    eng->runSeconds(0.3);
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(GamePref::getPoints(), points);
    EXPECT_TRUE(usable(game->buttonAnswer1.get()));
    EXPECT_FALSE(game->textQuestion->text.empty());
}

// The question of a stored line, as the report quotes it.
std::string questionOf(const std::string& line) {
    auto a = line.find(';'), b = line.find(';', a + 1);
    return line.substr(a + 1, b - a - 1);
}

TEST_F(CanvasGameTest, TheReportCarriesTheQuestionsOfTheLevelBeforeAndOfTheLevelOnScreen) {
    answer(true);
    answer(true);  // level 3 shown for the first time
    std::string q2 = questionOf(game->preguntes[1]), q3 = questionOf(game->preguntes[2]);
    ASSERT_EQ(game->textQuestion->text, StringUtil::firtsCapital(q3));
    game->buttonClickReportQuestion();
    ASSERT_FALSE(urls->opened.empty());
    std::string expected = Util::MyEscapeURL("2- " + q2 + "\r\n\r\n1- " + q3 + "\r\n");
    EXPECT_NE(urls->opened.back().find(expected), std::string::npos) << urls->opened.back();
}

TEST_F(CanvasGameTest, AReportAfterAFallToLevelOneNamesTheQuestionOnScreen) {
    answer(true);
    answer(true);
    answer(false);  // back to level 1: the last two drawn are those of levels 2 and 3
    ASSERT_EQ(level(), 1);
    std::string q1 = questionOf(game->preguntes[0]);
    ASSERT_EQ(game->textQuestion->text, StringUtil::firtsCapital(q1));
    game->buttonClickReportQuestion();
    ASSERT_FALSE(urls->opened.empty());
    std::string expected = Util::MyEscapeURL("2- \r\n\r\n1- " + q1 + "\r\n");
    EXPECT_NE(urls->opened.back().find(expected), std::string::npos) << urls->opened.back();
}

TEST_F(CanvasGameTest, AReportInTheSecondAfterAWrongAnswerNamesTheQuestionsStillOnScreen) {
    answer(true);
    answer(true);
    ASSERT_EQ(level(), 3);
    std::string q2 = questionOf(game->preguntes[1]), q3 = questionOf(game->preguntes[2]);
    game->buttonClick(1 - game->correctAnswer);
    eng->runSeconds(1.3);  // the cross is showing; the level to fall to is already stored
    ASSERT_EQ(level(), 0);
    ASSERT_EQ(game->textQuestion->text, StringUtil::firtsCapital(q3));
    game->buttonClickReportQuestion();
    ASSERT_FALSE(urls->opened.empty());
    std::string expected = Util::MyEscapeURL("2- " + q2 + "\r\n\r\n1- " + q3 + "\r\n");
    EXPECT_NE(urls->opened.back().find(expected), std::string::npos) << urls->opened.back();
}

TEST_F(CanvasGameTest, ALineWithoutFieldsShowsNothingToAnswerAndTheCountdownStillFallsBack) {
    game->preguntes.assign(1, "an install error");
    expectError("*no question to show for level 1*");
    game->resetGame();
    EXPECT_EQ(game->textQuestion->text, "");
    EXPECT_FALSE(usable(game->buttonAnswer1.get()));
    EXPECT_FALSE(usable(game->buttonAnswer2.get()));
    eng->runSeconds(5.5);
    EXPECT_EQ(level(), 1);
}

TEST_F(CanvasGameTest, TheAnswerShowsATickOrACrossAndATimeOutItsBannerFrameByFrame) {
    auto icons = [](ButtonAnswer* b) {
        return std::pair{b->iconCorrect->activeSelf(), b->iconIncorrect->activeSelf()};
    };
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "wrong");
        const int pressed = right ? game->correctAnswer : 1 - game->correctAnswer;
        ButtonAnswer* b = game->getButton(pressed);
        ButtonAnswer* other = game->getButton(1 - pressed);
        game->buttonClick(pressed);
        eng->runSeconds(0.85);  // taken, then released: no verdict yet
        EXPECT_EQ(icons(b), std::pair(false, false));
        eng->runSeconds(0.1);
        EXPECT_EQ(icons(b), std::pair(right, !right));
        // After a miss the right answer carries the tick too, and a line names it.
        EXPECT_EQ(icons(other), std::pair(!right, false));
        EXPECT_EQ(game->lineRightAnswer->activeSelf(), !right);
        if (!right) {
            EXPECT_EQ(comp<engine::Text>("Canvas/RightAnswer/Text")->text, "Right answer: " + other->text->text);
        }
        eng->runSeconds(1.0);  // the next question: both plain again
        EXPECT_EQ(icons(b), std::pair(false, false));
        EXPECT_EQ(icons(other), std::pair(false, false));
        EXPECT_FALSE(game->lineRightAnswer->activeSelf());
    }

    ASSERT_EQ(level(), 1);
    answer(true);
    ASSERT_FALSE(game->bannerTooSlow->activeSelf());
    const std::string rightText = game->getButton(game->correctAnswer)->text->text;
    while (!game->timerPregunta->isTimeFinish) frames(1);
    frames(1);
    EXPECT_TRUE(game->bannerTooSlow->activeSelf());
    EXPECT_EQ(comp<engine::Text>("Canvas/RightAnswer/Text")->text, "Right answer: " + rightText);
    eng->runSeconds(0.25);  // level 1 is on screen, the banner over it
    ASSERT_EQ(level(), 1);
    EXPECT_FALSE(game->textQuestion->text.empty());
    EXPECT_TRUE(game->bannerTooSlow->activeSelf());
    eng->runSeconds(0.8);
    EXPECT_TRUE(game->bannerTooSlow->activeSelf());
    eng->runSeconds(0.2);
    EXPECT_FALSE(game->bannerTooSlow->activeSelf());
}

TEST_F(CanvasGameTest, AWrongAnswerAboveLevelOneSaysBackToLevelOne) {
    ASSERT_NE(game->bannerBackToLevel1.get(), nullptr);
    answer(false);  // on level 1 there is nothing to fall from
    EXPECT_FALSE(game->bannerBackToLevel1->activeSelf());
    answer(true);
    ASSERT_EQ(level(), 2);
    game->buttonClick(1 - game->correctAnswer);
    eng->runSeconds(0.95);  // the cross shows, and the banner with it
    EXPECT_TRUE(game->bannerBackToLevel1->activeSelf());
    eng->runSeconds(1.2);  // level 1 is on screen, the banner still over it
    EXPECT_EQ(level(), 1);
    EXPECT_TRUE(game->bannerBackToLevel1->activeSelf());
    eng->runSeconds(1.0);
    EXPECT_FALSE(game->bannerBackToLevel1->activeSelf());
}

// A new installation's first game: the rules cards first, with both clocks waiting for them.
class CanvasGameFirstGame : public CanvasGameTest {
protected:
    void SetUp() override {
        rulesSeen = false;
        CanvasGameTest::SetUp();
    }
};

TEST_F(CanvasGameFirstGame, TheRulesCardsShowOnceAndTheClocksWaitUntilTheyClose) {
    DialogRules* rules = game->dialogRules.get();
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->isOpen());
    EXPECT_EQ(prefs().getInt("rules_shown", 0), 1);  // stored as they show: a run that stops here is done
    eng->runSeconds(10);
    EXPECT_EQ(game->timer->getSecondsToFinish(), 0);
    EXPECT_FALSE(game->timerPregunta->isTimeFinish);
    EXPECT_EQ(level(), 1);
    for (int card = 0; card < DialogRules::kCards; ++card) {
        EXPECT_EQ(rules->card(), card);
        EXPECT_TRUE(rules->buttonSkip->gameObject().activeSelf() == (card + 1 < DialogRules::kCards));
        rules->next();
    }
    EXPECT_FALSE(rules->isOpen());
    frames(2);
    EXPECT_FALSE(game->textQuestion->text.empty());
    eng->runSeconds(2.5);
    EXPECT_GE(game->timer->getSecondsToFinish(), 2);  // running now

    // The next game goes straight to its question.
    SceneManagerZorvan::goToScene(7);
    frames(2);
    game = comp<CanvasGame>("Canvas");
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->dialogRules->isOpen());
    EXPECT_FALSE(game->textQuestion->text.empty());
}

TEST_F(CanvasGameFirstGame, SkippingOrTheBackKeyStartsTheGameAtOnce) {
    DialogRules* rules = game->dialogRules.get();
    ASSERT_TRUE(rules->isOpen());
    rules->skip();
    frames(2);
    EXPECT_FALSE(rules->isOpen());
    EXPECT_FALSE(game->textQuestion->text.empty());
}

TEST_F(CanvasGameTest, LadderNumbersReadOnEveryMarkAndMarkersTellCurrentAndFurthestApart) {
    for (int i = 0; i < 8; ++i) answer(true);
    for (int i = 0; i < 2; ++i) answer(false);  // level 1 again, furthest 9
    for (int i = 0; i < 4; ++i) answer(true);   // at level 5: marks of all five kinds
    ASSERT_EQ(level(), 5);
    for (int l = 1; l <= 21; ++l) {
        auto* mark = game->selectorDePreguntaActual->child(size_t(l - 1));
        const engine::Color bg = mark->getComponent<engine::Image>()->color;
        const engine::Color fg = mark->getComponentInChildren<engine::Text>()->color;
        EXPECT_GE(ColorUtil::contrastRatio(bg, fg), 4.5f) << "level " << l;
    }
    auto centreY = [](const engine::GameObject* g) {
        auto r = g->worldRect();
        return r.y + r.h / 2;
    };
    auto* m5 = game->selectorDePreguntaActual->child(4);
    auto* m9 = game->selectorDePreguntaActual->child(8);
    ASSERT_TRUE(game->markActual->activeSelf());
    ASSERT_TRUE(game->markMaxim->activeSelf());
    EXPECT_NEAR(centreY(game->markActual.get()), centreY(m5), 1);
    EXPECT_NEAR(centreY(game->markMaxim.get()), centreY(m9), 1);
    for (int i = 0; i < 4; ++i) answer(true);  // the furthest level again: one marker only
    ASSERT_EQ(level(), 9);
    EXPECT_FALSE(game->markMaxim->activeSelf());
}

TEST_F(CanvasGameTest, JokersLookUnavailableWhenNotForSaleAndABoughtOneShowsItsTime) {
    auto forSale = [](engine::Button* b) { return b->isInteractable(); };
    CoinsHelper::saveCoins(10);
    frames(10);
    EXPECT_FALSE(forSale(game->buttonMoreTimeGeneral.get()));
    EXPECT_FALSE(forSale(game->buttonMoreTimePregunta.get()));
    CoinsHelper::saveCoins(40);
    frames(1);
    EXPECT_TRUE(forSale(game->buttonMoreTimeGeneral.get()));
    EXPECT_TRUE(forSale(game->buttonMoreTimePregunta.get()));

    game->buttonMoreTimePregunta->click();
    EXPECT_EQ(CoinsHelper::getCoins(), 20);
    EXPECT_TRUE(game->addedTimePregunta->activeSelf());
    EXPECT_FALSE(game->addedTimeGeneral->activeSelf());
    EXPECT_EQ(game->addedTimePregunta->getComponent<engine::Text>()->text, "+10 s");
    eng->runSeconds(1.1);
    EXPECT_FALSE(game->addedTimePregunta->activeSelf());

    game->buttonClick(game->correctAnswer);
    frames(1);
    EXPECT_FALSE(forSale(game->buttonMoreTimePregunta.get()));  // the answer is being shown
    EXPECT_TRUE(forSale(game->buttonMoreTimeGeneral.get()));
    game->finish();
    frames(1);
    EXPECT_FALSE(forSale(game->buttonMoreTimeGeneral.get()));
}

TEST_F(CanvasGameTest, TheOverallTimeOutPlaysItsSoundOnlyWithSoundOn) {
    auto timeOutSounds = [&] {
        return std::count(eng->audio().played.begin(), eng->audio().played.end(), "assets/sounds/timeout.wav");
    };
    ComponentSo::saveSound(false);
    game->finish();
    frames(1);
    EXPECT_EQ(timeOutSounds(), 0);
    ComponentSo::saveSound(true);
    eng->openScene("GameScene");
    frames(1);
    comp<CanvasGame>("Canvas")->finish();
    frames(1);
    EXPECT_EQ(timeOutSounds(), 1);
}

TEST_F(CanvasGameTest, TheFlagTakesPressesOverAtLeast144ByPoint144AndTheHomeButtonLeavesTheGame) {
    auto* flag = find("Canvas/TopBar/ReportButton");
    const engine::RectF r = flag->worldRect();
    ASSERT_GE(r.w, 144);
    ASSERT_GE(r.h, 144);
    for (auto [dx, dy] : {std::pair{3.f, 3.f}, {r.w - 3, r.h - 3}}) {
        const size_t before = urls->opened.size();
        eng->input().injectTap(r.x + dx, r.y + dy);
        frames(3);
        EXPECT_EQ(urls->opened.size(), before + 1) << dx << "," << dy;
    }
    // Home asks first; Keep playing goes on, Leave leaves.
    auto tap = [&](const std::string& path) {
        const engine::RectF b = find(path)->worldRect();
        eng->input().injectTap(b.x + b.w / 2, b.y + b.h / 2);
        frames(3);
    };
    tap("Canvas/TopBar/ButtonHome");
    EXPECT_EQ(eng->sceneName(), "GameScene");
    ASSERT_TRUE(find("Canvas/DialogLeave/Body")->activeInHierarchy());
    EXPECT_EQ(comp<engine::Text>("Canvas/DialogLeave/Body/ImageBackground/Title")->text, "Leave this game?");
    tap("Canvas/DialogLeave/Body/ImageBackground/ButtonKeepPlaying");
    EXPECT_FALSE(find("Canvas/DialogLeave/Body")->activeSelf());
    EXPECT_EQ(eng->sceneName(), "GameScene");
    tap("Canvas/TopBar/ButtonHome");
    tap("Canvas/DialogLeave/Body/ImageBackground/ButtonLeave");
    EXPECT_EQ(eng->sceneName(), "MainScene");
    EXPECT_EQ(eng->time().timeScale, 1);
}

// The pause button, the window leaving sight and the leave question all stop both clocks and hide
// the question; Resume or Keep playing runs them on from where they stood.
TEST_F(CanvasGameTest, APauseStopsBothClocksAndHidesTheQuestionUntilResumed) {
    eng->runSeconds(1.2);
    auto clocks = [&] { return std::pair{game->timer->seconds, game->timerPregunta->seconds}; };
    auto tap = [&](const std::string& path) {
        const engine::RectF b = find(path)->worldRect();
        eng->input().injectTap(b.x + b.w / 2, b.y + b.h / 2);
        frames(3);
    };
    const std::string card = "Canvas/DialogPause/Body";
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        if (how == 0) tap("Canvas/TopBar/ButtonPause");
        if (how == 1) {
            eng->input().injectBackground();
            frames(2);
        }
        if (how == 2) tap("Canvas/TopBar/ButtonHome");
        const std::string shown = how == 2 ? "Canvas/DialogLeave/Body" : card;
        ASSERT_TRUE(find(shown)->activeInHierarchy());
        const auto before = clocks();
        const std::string question = game->textQuestion->text;
        eng->runSeconds(10);
        EXPECT_EQ(clocks(), before) << "both clocks stood still";
        EXPECT_EQ(level(), 1);
        EXPECT_EQ(game->textQuestion->text, question);
        EXPECT_GE(comp<engine::Image>(shown)->color.a, 0.99f) << "the backdrop hides the question and answers";
        if (how < 2) {
            EXPECT_EQ(comp<engine::Text>(card + "/ImageBackground/Title")->text, "Paused");
            tap(card + "/ImageBackground/ButtonResume");
        } else {
            tap("Canvas/DialogLeave/Body/ImageBackground/ButtonKeepPlaying");
        }
        EXPECT_FALSE(find(shown)->activeSelf());
        eng->runSeconds(1.05);
        EXPECT_EQ(game->timer->seconds, before.first - 1) << "and run on from there";
    }
}

// No questions can be installed: the full-screen message is on top, so back leaves the game rather
// than asking "Leave this game?" under the message; a dialog opened over it closes first.
class CanvasGameNoPack : public EngineFixture {};

TEST_F(CanvasGameNoPack, BackOnTheMessageThatNoQuestionsCanBeInstalledLeavesTheGame) {
    Logs::isDebug = false;
    DataBaseAccess::reset();
    GameServicesClient::reset();
    eng->services().packagePath = "/nonexistent/app.pak";
    prefs().setString("IDIOMA", "en");
    expectError("cannot open zip '/nonexistent/app.pak'");
    expectError("cannot be installed");
    expectError("cannot open question database");
    SceneManagerZorvan::goToScene(7);
    frames(3);
    ASSERT_EQ(eng->sceneName(), "GameScene");
    ASSERT_NE(find("CanvasPackFailure"), nullptr);
    engine::GameObject* leave = find("Canvas/DialogLeave/Body");
    ASSERT_NE(leave, nullptr);

    engine::GameObject* rules = find("Canvas/DialogRules/Body");
    rules->setActive(true);
    frames(1);
    eng->input().injectKey(engine::Key::Escape);
    frames(1);
    EXPECT_FALSE(rules->activeSelf()) << "the dialog above the message closes first";
    EXPECT_EQ(eng->sceneName(), "GameScene");

    eng->input().injectKey(engine::Key::Escape);
    frames(2);
    // Straight to the start screen: "Leave this game?" does not open under the message (the scene
    // change destroys it, so it is not read here).
    EXPECT_EQ(eng->sceneName(), "MainScene") << "the question under the message, not the start screen";
    Logs::isDebug = true;
    DataBaseAccess::reset();
}

// A tap on a joker greyed for want of coins says so; one greyed because its clock is off does not.
TEST_F(CanvasGameTest, AGreyedJokerTappedWithoutTheCoinsSaysNotEnoughCoins) {
    eng->runSeconds(0.5);
    auto tap = [&](const std::string& path) {
        const engine::RectF b = find(path)->worldRect();
        eng->input().injectTap(b.x + b.w / 2, b.y + b.h / 2);
        frames(3);
    };
    auto toast = [&]() -> std::string {
        auto shown = eng->scene()->findWithTag("Toast");
        if (shown.empty()) return "";
        auto* t = shown.front()->getComponentInChildren<engine::Text>();
        return t ? t->text : "<no text>";
    };
    CoinsHelper::saveCoins(10);
    frames(1);
    for (const char* joker : {"Canvas/Jokers/JokerTime", "Canvas/Jokers/JokerQuestion"}) {
        SCOPED_TRACE(joker);
        ASSERT_FALSE(comp<engine::Button>(joker)->isInteractable());
        tap(joker);
        EXPECT_EQ(toast(), "Not enough coins");
        EXPECT_EQ(CoinsHelper::getCoins(), 10);
        // The toast leaves the answers to tap.
        const int before = level();
        tap(game->correctAnswer == 0 ? "Canvas/Answer1" : "Canvas/Answer2");
        eng->runSeconds(2.5);
        EXPECT_EQ(level(), before + 1);
        EXPECT_EQ(toast(), "") << "the toast goes";
    }
    // Not for sale at all (the question clock off): no word about coins.
    game->timerPregunta->isOff = true;
    frames(1);
    tap("Canvas/Jokers/JokerQuestion");
    EXPECT_EQ(toast(), "");
}

TEST_F(CanvasGameTest, TheScreenStaysOnDuringTheGameOnly) {
    EXPECT_EQ(eng->services().sleepTimeout, -1);
    eng->openScene("MainScene");
    EXPECT_EQ(eng->services().sleepTimeout, 1);
}

}  // namespace

namespace {

// With read-aloud on, the outcome of each answer is said: right, wrong with the answer, too slow with it.
TEST_F(CanvasGameTest, WithReadAloudOnTheOutcomeIsSaidWithTheRightAnswer) {
    TextToSpeechZorvan::saveSound(true);
    const std::string wrongRight = game->getButton(game->correctAnswer)->text->text;
    answer(false);
    answer(true);
    const std::string slowRight = game->getButton(game->correctAnswer)->text->text;
    while (!game->timerPregunta->isTimeFinish) frames(1);
    frames(2);
    std::vector<std::string> said;
    for (const auto& c : speech->calls)
        if (c.rfind("speak ", 0) == 0) said.push_back(c.substr(6));
    EXPECT_EQ(said, (std::vector<std::string>{"Wrong. The answer is " + wrongRight + ".", "Right!",
                                              "Too slow. The answer is " + slowRight + "."}));
    // Ten seconds left on the game clock: said once.
    speech->calls.clear();
    game->timer->upTime(-int(game->timer->seconds) + 11);
    eng->runSeconds(3);
    EXPECT_EQ(std::count(speech->calls.begin(), speech->calls.end(), "speak 10 seconds left"), 1);
}

// The player's clocks: longer ones, or none at all, chosen in the settings before the game starts.
class CanvasGameAssistTest : public CanvasGameTest {
protected:
    void SetUp() override {}  // each case starts its own game
    void startWith(int32_t questionTime, int32_t gameTime) {
        if (eng) CanvasGameTest::TearDown();
        EngineFixture::SetUp();
        Logs::isDebug = false;
        DataBaseAccess::reset();
        GameServicesClient::reset();
        prefs().setString("IDIOMA", "en");
        prefs().setInt("assist_question_time", questionTime);
        prefs().setInt("assist_game_time", gameTime);
        SceneManagerZorvan::goToScene(7);
        frames(2);
        game = comp<CanvasGame>("Canvas");
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        if (eng) CanvasGameTest::TearDown();
    }
    std::string shown(const std::string& path) { return comp<engine::Text>(path)->text; }
};

TEST_F(CanvasGameAssistTest, LongerClocksRunTheirLengthAndNoClockNeverRunsOut) {
    struct Case {
        int32_t questionTime, gameTime;
        int questionLength, gameLength;  // 0: off
        bool assisted;
    } cases[] = {{5, 200, 5, 200, false}, {10, 200, 10, 200, true}, {20, 400, 20, 400, true},
                 {0, 200, 0, 200, true},  {5, 0, 5, 0, true},       {0, 0, 0, 0, true}};
    for (const Case& c : cases) {
        startWith(c.questionTime, c.gameTime);
        SCOPED_TRACE(std::to_string(c.questionTime) + "/" + std::to_string(c.gameTime));
        EXPECT_EQ(GamePref::isAssistedGame(), c.assisted);
        EXPECT_EQ(game->timerPregunta->isOff, c.questionLength == 0);
        EXPECT_EQ(game->timer->isOff, c.gameLength == 0);
        if (c.questionLength) {
            EXPECT_EQ(game->timerPregunta->timeSeconds, c.questionLength);
        }
        if (c.gameLength) {
            EXPECT_EQ(game->timer->timeSeconds, c.gameLength);
        }
        const std::string question = game->textQuestion->text;
        // A clock that is off says so, its unit and its joker gone; the others count.
        eng->runSeconds(1.5);
        EXPECT_EQ(shown("Canvas/QuestionTimer/TimeText") == "Off", c.questionLength == 0);
        EXPECT_EQ(find("Canvas/QuestionTimer/Unit")->activeSelf(), c.questionLength != 0);
        EXPECT_EQ(shown("Canvas/TopBar/Clock/TimeText") == "Off", c.gameLength == 0);
        if (c.gameLength) {
            EXPECT_EQ(shown("Canvas/TopBar/Clock/TimeText"), std::to_string(c.gameLength - 2));
        }
        CoinsHelper::saveCoins(100);
        frames(1);
        EXPECT_EQ(game->canBuyMoreTimePregunta(), c.questionLength != 0);
        EXPECT_EQ(game->canBuyMoreTimeGeneral(), c.gameLength != 0);
        if (c.questionLength == 0 && c.gameLength == 0) {
            // Nobody answers for 300 seconds: the same question, no fall, no time over.
            eng->runSeconds(300);
            EXPECT_EQ(game->textQuestion->text, question);
            EXPECT_EQ(level(), 1);
            EXPECT_FALSE(game->imageTime->activeSelf());
            EXPECT_FALSE(game->timer->isTimeFinish);
            EXPECT_EQ(eng->sceneName(), "GameScene");
            EXPECT_EQ(game->timer->getSecondsToFinish(), 301) << "the game's seconds still count";
        }
    }
}

// Past 200 seconds a longer or absent game clock makes a first right answer worth 0, never less.
TEST_F(CanvasGameAssistTest, PointsFollowTheGameSecondsAndNeverGoBelowZero) {
    for (int32_t gameTime : {400, 0}) {
        startWith(5, gameTime);
        eng->runSeconds(0.5);
        answer(true);
        const int early = GamePref::getPoints();
        EXPECT_GE(early, 985);
        EXPECT_LE(early, 1000);
        // 250 game seconds on: 1000 - 5 x 250 would be -250.
        if (gameTime)
            game->timer->upTime(-250);
        else
            for (int i = 0; i < 250 * 60; ++i) game->timer->update();
        answer(true);
        EXPECT_EQ(level(), 3);
        EXPECT_EQ(GamePref::getPoints(), early) << gameTime;
    }
}

// The game screen as a player sees it: drawn offscreen, pixels read back, pictures kept for review.
class CanvasGamePictures : public CanvasGameTest {
protected:
    void SetUp() override {
        shots = std::filesystem::temp_directory_path() / "lumetto-game-screens";
        std::filesystem::create_directories(shots);
        CanvasGameTest::SetUp();
    }
    // Pixel colour at a reference-canvas point of the drawn frame; the frame is also saved as name.png.
    engine::Color capture(const std::string& name, float x, float y) {
        engine::Color out;
        eng->captureScreen([&](SDL_Surface* s) {
            engine::savePng(s, (shots / (name + ".png")).string(), nullptr);
            float scale = eng->viewScale();
            auto* p = static_cast<uint8_t*>(s->pixels) + int(y * scale) * s->pitch + int(x * scale) * 4;
            out = engine::Color{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
        });
        frames(1);
        return out;
    }
    static bool near(const engine::Color& a, const engine::Color& b) {
        return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
    }
    engine::EngineConfig::Display display() const override { return engine::EngineConfig::Display::Offscreen; }
    engine::RectF markRect(int lvl) { return game->selectorDePreguntaActual->child(size_t(lvl - 1))->worldRect(); }
    std::filesystem::path shots;
};

TEST_F(CanvasGamePictures, TheLadderShowsWhereThePlayerIsAndHowFarTheyGot) {
    capture("level-1", 0, 0);
    for (int i = 0; i < 8; ++i) answer(true);
    answer(false);
    for (int i = 0; i < 6; ++i) answer(true);
    answer(false);  // back to level 1 after reaching 9
    engine::RectF m1 = markRect(1), m5 = markRect(5), m9 = markRect(9), m12 = markRect(12);
    // Sample the left edge of each mark, clear of its number.
    EXPECT_TRUE(near(capture("level-9-after-fall", m9.x + 8, m9.y + m9.h / 2), game->colorMaxim));
    EXPECT_TRUE(near(capture("level-9-after-fall", m5.x + 8, m5.y + m5.h / 2), game->colorPassatAntic));
    EXPECT_TRUE(near(capture("level-9-after-fall", m12.x + 8, m12.y + m12.h / 2), game->colorPerDesbloquejar));
    EXPECT_TRUE(near(capture("level-9-after-fall", m1.x + 10, m1.y + m1.h / 2), game->colorActual));
}

TEST_F(CanvasGamePictures, TheTimeOverPictureCoversTheScreenWhenTheGameTimeRunsOut) {
    game->timer->upTime(-199);
    while (!game->timer->isTimeFinish) frames(1);
    eng->runSeconds(0.5);
    engine::RectF pic = game->imageTime->find("Picture")->worldRect();
    engine::Color c = capture("time-over", pic.x + pic.w / 2, pic.y + pic.h * 0.75f);
    EXPECT_TRUE(near(c, engine::Color{0.898f, 0.224f, 0.208f, 1}))
        << c.r << " " << c.g << " " << c.b;  // the red clock face
}

// Frames paint only what changed; through whole answer sequences every frame must come out as a
// full repaint of the same frame.
TEST_F(CanvasGamePictures, EveryFrameOfAnswersMatchesAFullRepaint) {
    auto pixelsOf = [](SDL_Surface* s) {
        std::vector<uint8_t> out;
        for (int y = 0; s && y < s->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            out.insert(out.end(), row, row + s->w * 4);
        }
        return out;
    };
    int seen = 0, partial = 0;
    auto playFor = [&](double seconds) {
        const double end = eng->time().time + seconds;
        while (eng->time().time < end) {
            std::vector<uint8_t> painted;
            eng->captureScreen([&](SDL_Surface* s) { painted = pixelsOf(s); });
            frames(1);
            ++seen, partial += !eng->renderer()->lastFrameWasFull();
            eng->renderer()->invalidate();
            eng->drawNow();
            SDL_Surface* s = eng->renderer()->readFrame();
            const std::vector<uint8_t> full = pixelsOf(s);
            SDL_FreeSurface(s);
            ASSERT_FALSE(painted.empty());
            ASSERT_TRUE(painted == full) << "frame " << seen;
        }
    };
    playFor(0.5);  // both clocks running
    game->buttonClick(game->correctAnswer);
    playFor(2.0);  // the pressed answer, its colour, the score, the ladder, the next question
    game->buttonClick(1 - game->correctAnswer);
    playFor(2.0);  // a wrong answer: the fall to level one
    game->timer->upTime(-195);
    playFor(1.5);
    // Most frames are painted in part: otherwise this compares two full repaints.
    EXPECT_GT(partial, seen / 2);
}

}  // namespace

namespace {

TEST_F(CanvasGamePictures, TheTickTheCrossAndTheTooSlowBannerAreDrawnNotOnlyColoured) {
    const engine::Color white{1, 1, 1, 1}, bannerRed = ColorUtil::hexToColor("e53935");
    auto topOf = [](const engine::GameObject* g) {
        auto r = g->worldRect();
        return std::pair{r.x + r.w / 2, r.y + r.h * 0.15f};  // inside the white disc, clear of the mark
    };
    for (bool right : {true, false}) {
        const int pressed = right ? game->correctAnswer : 1 - game->correctAnswer;
        ButtonAnswer* b = game->getButton(pressed);
        game->buttonClick(pressed);
        eng->runSeconds(0.95);
        auto [x, y] = topOf(right ? b->iconCorrect.get() : b->iconIncorrect.get());
        EXPECT_TRUE(near(capture(right ? "tick" : "cross", x, y), white)) << (right ? "tick" : "cross");
        eng->runSeconds(1.0);
    }
    while (!game->timerPregunta->isTimeFinish) frames(1);
    eng->runSeconds(0.5);  // over the next question
    engine::RectF r = game->bannerTooSlow->worldRect();
    EXPECT_TRUE(near(capture("too-slow", r.x + r.w * 0.9f, r.y + r.h / 2), bannerRed));
}

}  // namespace
