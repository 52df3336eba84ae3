/*
 * Runs the overall countdown and the question countdown frame by frame on a small layout and
 * checks their numbers, bars, texts and the locking of the answers. startTime() shows the full
 * length but leaves a countdown paused until a short release delay has passed; from then on each
 * frame takes time off and updates text and bar. When time runs out isTimeFinish is set, and the
 * question countdown also has its owner lock the answer buttons. Both share the Countdown base, so
 * pausing, extra time and restarting are tested on the two together. A layout must be loaded
 * before the component pointers are used.
 */
#include "game/Timer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/sdl/Backend.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "game/ButtonAnswer.h"
#include "game/TimerOwner.h"
#include "game/TimerSeconds.h"
#include "shell/ColorUtil.h"
#include "support/EngineFixture.h"

namespace {

// Stands in for the game screen: the flag the question countdown reads and the lock it calls.
class TestTimerOwner : public engine::Component, public TimerOwner {
public:
    bool finishGlobalTime = false;
    std::vector<engine::Ref<ButtonAnswer>> answers;
    // Counts calls and not locked buttons, so a lock repeated on later frames shows up.
    int lockCalls = 0;

    bool isFinishGlobalTime() const override { return finishGlobalTime; }
    void inhabilitarButtonsResposta() override {
        ++lockCalls;
        // Empty references and answers without a Button are passed over.
        for (auto& a : answers)
            if (auto* b = a ? a->gameObject().getComponent<engine::Button>() : nullptr) b->setInteractable(false);
    }
};

// Registers the class under its own name, so the layout can create it and fill in the answers by
// object name.
LUMETTO_COMPONENT(TestTimerOwner) { f.field("answers", &TestTimerOwner::answers); }

// The game screen's countdown corner in small: the overall countdown on the owner's object, the question
// countdown below it, two answer buttons. $OVERALL, $QUESTION and $WARN are filled in per test.
const char* kCountdowns = R"({"objects": [
  {"name": "Game", "rect": {"stretch": true},
   "components": [{"type": "Image", "color": "#1e2a5a"},
                  {"type": "TestTimerOwner", "answers": ["Answer0", "Answer1"]},
                  {"type": "Timer", "timeSeconds": $OVERALL, "textTime": "Game/TextTimer",
                   "timeBar": "Game/TrackBarTimer/BarTimer"}],
   "children": [
     {"name": "TextTimer", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pos": [0, 260], "size": [900, 200]},
      "components": [{"type": "Text", "text": "-", "fontSize": 150, "color": "#ffffff"}]},
     {"name": "TrackBarTimer", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pos": [0, 460], "size": [900, 70]},
      "components": [{"type": "Image", "color": "#3a4678"}],
      "children": [{"name": "BarTimer", "rect": {"stretch": true},
                    "components": [{"type": "Image", "color": "#43a047", "fillMethod": "horizontal"}]}]}]},
  {"name": "Question", "rect": {"stretch": true},
   "components": [{"type": "TimerSeconds", "timeSeconds": $QUESTION, "changecolor": $WARN,
                   "textTime": "Question/TextQuestion", "timeBar": "Question/TrackBarQuestion/BarQuestion",
                   "canvasGame": "Game"}],
   "children": [
     {"name": "TextQuestion", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pos": [0, 700], "size": [900, 200]},
      "components": [{"type": "Text", "text": "-", "fontSize": 150, "color": "#ffffff"}]},
     {"name": "TrackBarQuestion", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pos": [0, 900], "size": [900, 70]},
      "components": [{"type": "Image", "color": "#3a4678"}],
      "children": [{"name": "BarQuestion", "rect": {"stretch": true},
                    "components": [{"type": "Image", "color": "#ffb300", "fillMethod": "horizontal"}]}]}]},
  {"name": "Answer0", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pos": [0, 1250], "size": [900, 220]},
   "components": [{"type": "Image", "color": "#ffffff", "cornerRadius": 40},
                  {"type": "Button", "disabledColor": "#ffffff"},
                  {"type": "ButtonAnswer", "text": "Answer0/Text", "colorNormal": "#ffffff", "colorValidate": "#ffb300",
                   "colorCorrect": "#43a047", "colorIncorrect": "#e53935", "colorInteractable": "#7a7a7a"}],
   "children": [{"name": "Text", "rect": {"stretch": true},
                 "components": [{"type": "Text", "text": "", "fontSize": 90, "color": "#1e2a5a"}]}]},
  {"name": "Answer1", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pos": [0, 1550], "size": [900, 220]},
   "components": [{"type": "Image", "color": "#ffffff", "cornerRadius": 40},
                  {"type": "Button", "disabledColor": "#ffffff"},
                  {"type": "ButtonAnswer", "text": "Answer1/Text", "colorNormal": "#ffffff", "colorValidate": "#ffb300",
                   "colorCorrect": "#43a047", "colorIncorrect": "#e53935", "colorInteractable": "#7a7a7a"}],
   "children": [{"name": "Text", "rect": {"stretch": true},
                 "components": [{"type": "Text", "text": "", "fontSize": 90, "color": "#1e2a5a"}]}]}
]})";

std::string countdownLayout(int overall, int question, bool warn) {
    std::string s = kCountdowns;
    // Replaces the first match, which is enough because each placeholder stands once in the
    // layout. A key that is not found makes replace() throw.
    auto put = [&](const std::string& key, const std::string& value) { s.replace(s.find(key), key.size(), value); };
    put("$OVERALL", std::to_string(overall));
    put("$QUESTION", std::to_string(question));
    put("$WARN", warn ? "true" : "false");
    return s;
}

class CountdownTest : public EngineFixture {
protected:
    void loadCountdowns(int overall = 200, int question = 5, bool warn = false) {
        load(countdownLayout(overall, question, warn));
        // These pointers belong to the layout just loaded; a test that makes a new engine has to
        // call this again.
        timer = comp<Timer>("Game");
        questionTimer = comp<TimerSeconds>("Question");
        owner = comp<TestTimerOwner>("Game");
        ASSERT_TRUE(timer && questionTimer && owner);
    }
    std::string timerText() { return comp<engine::Text>("Game/TextTimer")->text; }
    std::string questionText() { return comp<engine::Text>("Question/TextQuestion")->text; }
    engine::Image* timerBar() { return comp<engine::Image>("Game/TrackBarTimer/BarTimer"); }
    engine::Image* questionBar() { return comp<engine::Image>("Question/TrackBarQuestion/BarQuestion"); }
    bool usable(const std::string& path) { return comp<engine::Button>(path)->isInteractable(); }

    // Frames until the countdown's release sequence has run; the number of frames it took.
    int untilReleased(const Countdown& c) {
        // Gives up after 100 frames, so a countdown that is never released fails the test and does
        // not hang it.
        return until([&] { return !c.isPauseTime; }, 100);
    }
    // Frames until pred holds (at most limit); the number of frames it took.
    template <class Pred>
    int until(Pred pred, int limit) {
        // The condition is tested before each frame, so the result is 0 if it already holds. A
        // result equal to limit can also mean that it never came true.
        int n = 0;
        while (!pred() && n < limit) frames(1), ++n;
        return n;
    }

    Timer* timer = nullptr;
    TimerSeconds* questionTimer = nullptr;
    TestTimerOwner* owner = nullptr;
};

TEST_F(CountdownTest, OverallCountdownShowsItsLengthThenLosesOneSecondPerSecondUntilItRunsOut) {
    loadCountdowns(200);
    timer->startTime();
    EXPECT_EQ(timerText(), "200");
    // Despite its name this is the time used up, length minus seconds left: 200 - 200 = 0 here,
    // and 200 - 199 = 1 after the first running frame.
    EXPECT_EQ(timer->getSecondsToFinish(), 0);

    int wait = untilReleased(*timer);
    EXPECT_GE(wait, 6);  // 0.1 s at 60 frames a second
    EXPECT_LE(wait, 7);
    EXPECT_EQ(timerText(), "200");
    // One frame leaves about 199.98 seconds, and only the whole seconds are shown.
    frames(1);
    EXPECT_EQ(timerText(), "199");
    EXPECT_EQ(timer->getSecondsToFinish(), 1);

    // Every change of the number is one down; none is skipped.
    int shown = 199, framesRun = 1;
    // The limit is two seconds above the length, so a countdown that never ends stops the loop and
    // fails below.
    while (!timer->isTimeFinish && framesRun < 202 * 60) {
        frames(1), ++framesRun;
        if (timer->isTimeFinish) break;
        int now = std::stoi(timerText());
        ASSERT_TRUE(now == shown || now == shown - 1) << shown << " then " << now;
        shown = now;
    }
    ASSERT_TRUE(timer->isTimeFinish);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(timerText(), "0");
    EXPECT_NEAR(framesRun / 60.0, 200.0, 1.0);
    // The number 0 stays up for the whole last second, so running out means passing below it:
    // seconds ends at -1 while the text keeps "0". From 199 down to 0 there are 200 numbers of one
    // second each.
    EXPECT_FLOAT_EQ(timer->seconds, -1);
    EXPECT_FLOAT_EQ(timerBar()->fillAmount, 0);

    frames(120);
    EXPECT_TRUE(timer->isTimeFinish);
    EXPECT_EQ(timerText(), "0");
    EXPECT_FLOAT_EQ(timer->seconds, -1);
}

TEST_F(CountdownTest, QuestionCountdownShowsHundredthsAndLocksTheAnswersOnceWhenItRunsOut) {
    loadCountdowns(200, 5);
    questionTimer->startTime();
    EXPECT_EQ(questionText(), "5:00");
    EXPECT_EQ(untilReleased(*questionTimer), 1);  // 0.01 s: the first frame
    EXPECT_EQ(questionText(), "5:00");
    // A frame takes 100 / 60 = 1.67 hundredths, so 500 becomes 498.33 and shows as 4:98.
    frames(1);
    EXPECT_EQ(questionText(), "4:98");

    std::vector<std::string> seen;
    int n = until(
        [&] {
            // The condition runs once per frame and also records the text, leaving out the final
            // 0:00.
            if (!questionTimer->isTimeFinish) seen.push_back(questionText());
            return questionTimer->isTimeFinish;
        },
        10 * 60);
    ASSERT_TRUE(questionTimer->isTimeFinish);
    EXPECT_NEAR(n / 60.0, 5.0, 0.1);
    // After 299 frames 1.67 hundredths are left, shown as 0:01, and the next frame ends the
    // countdown.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "0:01"), seen.end());
    // Down on every frame: a second ends on its 60th frame, never ticking back up to x:01.
    auto value = [](const std::string& t) { return std::stoi(t) * 100 + std::stoi(t.substr(t.find(':') + 1)); };
    // "4:98" is compared as 498. Equal neighbours fail too, since each frame takes off more than
    // one hundredth.
    for (size_t i = 1; i < seen.size(); ++i)
        ASSERT_LT(value(seen[i]), value(seen[i - 1])) << seen[i - 1] << " then " << seen[i];
    EXPECT_EQ(questionText(), "0:00");
    EXPECT_EQ(owner->lockCalls, 1);
    EXPECT_FALSE(usable("Answer0"));
    EXPECT_FALSE(usable("Answer1"));
    EXPECT_FLOAT_EQ(questionBar()->fillAmount, 0);

    // Five more seconds show that running out is acted on once and not on each later frame.
    frames(5 * 60);
    EXPECT_EQ(owner->lockCalls, 1);
    EXPECT_EQ(questionText(), "0:00");
}

TEST_F(CountdownTest, QuestionCountdownStopsWithoutRunningOutOnceTheOverallTimeIsOver) {
    loadCountdowns(200, 5);
    questionTimer->startTime();
    frames(60);
    owner->finishGlobalTime = true;
    // The flag is read during a frame, so one has to pass before the stopped values are noted.
    frames(1);
    const std::string stopped = questionText();
    const float seconds = questionTimer->seconds;
    frames(10 * 60);
    EXPECT_EQ(questionText(), stopped);
    EXPECT_FLOAT_EQ(questionTimer->seconds, seconds);
    // Stopping this way is not running out: the finish flag stays clear and this countdown does
    // not call the lock.
    EXPECT_FALSE(questionTimer->isTimeFinish);
    EXPECT_EQ(owner->lockCalls, 0);
}

TEST_F(CountdownTest, PauseStopsAtOnceKeepsTheValuesAndOnlyStartTimeReleasesAgain) {
    loadCountdowns(200, 5);
    timer->startTime();
    questionTimer->startTime();
    // A second and a half is long enough for both release delays to pass, so both are counting
    // when paused.
    frames(90);
    timer->pause();
    questionTimer->pause();
    const float overallSeconds = timer->seconds, questionSeconds = questionTimer->seconds;
    // The field counts hundredths of a second.
    const float questionHundredths = questionTimer->miliseconds;
    frames(10 * 60);
    EXPECT_FLOAT_EQ(timer->seconds, overallSeconds);
    EXPECT_FLOAT_EQ(questionTimer->seconds, questionSeconds);
    EXPECT_FLOAT_EQ(questionTimer->miliseconds, questionHundredths);
    EXPECT_FALSE(timer->isTimeFinish || questionTimer->isTimeFinish);

    // Extra time still counts while paused.
    timer->upTime(20);
    questionTimer->upTime(10);
    frames(1);
    EXPECT_FLOAT_EQ(timer->seconds, overallSeconds + 20);
    EXPECT_FLOAT_EQ(questionTimer->seconds, questionSeconds + 10);
    // Extra time changes the amount left but does not release the countdown.
    EXPECT_TRUE(timer->isPauseTime && questionTimer->isPauseTime);

    timer->startTime();
    // A restart takes the full length again and drops both the remaining time and the 20 seconds
    // added.
    EXPECT_EQ(timerText(), "200");
    untilReleased(*timer);
    frames(1);
    EXPECT_EQ(timerText(), "199");
}

TEST_F(CountdownTest, ExtraTimeWhileRunningShowsAtTheNextFrameAndKeepsTheBarFull) {
    loadCountdowns(200, 5);
    questionTimer->startTime();
    // 96 frames leave 5 - 96 / 60 = 3.40 seconds, and rounding may show that as 3:40 or 3:39, so
    // both are accepted.
    until([&] { return questionText().rfind("3:40", 0) == 0 || questionText().rfind("3:39", 0) == 0; }, 5 * 60);
    ASSERT_EQ(questionText().substr(0, 2), "3:");
    questionTimer->upTime(10);
    EXPECT_EQ(questionText().substr(0, 2), "3:");  // the text follows at the next frame
    frames(1);
    EXPECT_EQ(questionText().substr(0, 3), "13:");
    // 13.4 of 5 seconds would be a share of 2.68, so the bar is held at 1.
    EXPECT_FLOAT_EQ(questionBar()->fillAmount, 1);

    // Full until fewer than 5 seconds are left.
    int n = until([&] { return questionTimer->seconds < 5; }, 20 * 60);
    // From 13.4 down to 5 seconds takes 8.4.
    EXPECT_NEAR(n / 60.0, 8.4, 0.1);
    EXPECT_LT(questionBar()->fillAmount, 1);
    EXPECT_GT(questionBar()->fillAmount, 0.95);
    EXPECT_EQ(questionText().substr(0, 2), "4:");
}

TEST_F(CountdownTest, ExtraTimeScoresFewerSecondsRunOnTheOverallCountdown) {
    loadCountdowns(200);
    timer->startTime();
    untilReleased(*timer);
    frames(10);
    timer->upTime(20);
    EXPECT_EQ(timerText(), "199");
    // The amount changes at once and the text only at the next frame: 199 + 20 = 219 seconds left,
    // and 200 - 219 = -19.
    EXPECT_EQ(timer->getSecondsToFinish(), -19);
    frames(1);
    EXPECT_EQ(timerText(), "219");  // above its length
    EXPECT_FLOAT_EQ(timerBar()->fillAmount, 1);
}

TEST_F(CountdownTest, ExtraTimeAfterRunningOutDoesNotBringACountdownBack) {
    loadCountdowns(2, 1);
    timer->startTime();
    questionTimer->startTime();
    until([&] { return timer->isTimeFinish && questionTimer->isTimeFinish; }, 5 * 60);
    ASSERT_TRUE(timer->isTimeFinish && questionTimer->isTimeFinish);

    timer->upTime(20);
    questionTimer->upTime(10);
    // The addition starts from the -1 of a finished countdown: -1 + 20 = 19, and likewise -1 + 10
    // = 9.
    EXPECT_FLOAT_EQ(timer->seconds, 19);
    EXPECT_FLOAT_EQ(questionTimer->seconds, 9);
    frames(3 * 60);
    // Time is left again, but the finish flag keeps the frames from counting it down or changing
    // the text.
    EXPECT_TRUE(timer->isTimeFinish);
    EXPECT_TRUE(questionTimer->isTimeFinish);
    EXPECT_EQ(timerText(), "0");
    EXPECT_EQ(questionText(), "0:00");
    EXPECT_EQ(owner->lockCalls, 1);

    timer->startTime();
    questionTimer->startTime();
    // Only startTime() clears the flag, and it sets the full length again.
    EXPECT_FALSE(timer->isTimeFinish || questionTimer->isTimeFinish);
    EXPECT_EQ(timerText(), "2");
    EXPECT_EQ(questionText(), "1:00");
}

TEST_F(CountdownTest, BarShowsTheShareOfTimeLeft) {
    loadCountdowns(10, 5);
    timer->startTime();
    EXPECT_FLOAT_EQ(timerBar()->fillAmount, 1);
    untilReleased(*timer);
    questionTimer->startTime();
    EXPECT_FLOAT_EQ(questionBar()->fillAmount, 1);
    // The overall countdown already runs during this one-frame wait, so it is slightly ahead; the
    // tolerance of 0.01 covers that.
    untilReleased(*questionTimer);
    frames(150);  // 2.5 s
    EXPECT_NEAR(timerBar()->fillAmount, 0.75, 0.01);
    EXPECT_NEAR(questionBar()->fillAmount, 0.5, 0.01);
}

TEST_F(CountdownTest, WarningColourPaintsTheBarOnlyWhenSwitchedOnAndBelowATenth) {
    struct Case {
        bool warn;
        float leftWhenChecked;  // seconds left on the 5-second countdown
        bool red;
    };
    const engine::Color layoutColor = ColorUtil::hexToColor("ffb300"), red = ColorUtil::hexToColor("FF7676");
    // A tenth of 5 seconds is 0.5, so 0.7 lies above the limit and 0.3 below it. The first case is
    // below it as well, but with the warning switched off.
    for (const Case& c : {Case{false, 0.3f, false}, Case{true, 0.7f, false}, Case{true, 0.3f, true}}) {
        SCOPED_TRACE(std::string(c.warn ? "on" : "off") + ", " + std::to_string(c.leftWhenChecked) + " s left");
        // Each case gets a fresh engine, so a bar painted red in one cannot affect the next.
        makeEngine();
        loadCountdowns(200, 5, c.warn);
        questionTimer->startTime();
        // Whole seconds and hundredths are kept apart and have to be added for the real time left.
        until([&] { return questionTimer->seconds + questionTimer->miliseconds / 100 < c.leftWhenChecked; }, 6 * 60);
        const engine::Color got = questionBar()->color;
        EXPECT_EQ(got, c.red ? red : layoutColor);
        EXPECT_EQ(timerBar()->color, ColorUtil::hexToColor("43a047"));  // the overall one is off
    }
}

TEST_F(CountdownTest, EachNewQuestionCountdownStartsWithTheBarsOwnColourAgain) {
    loadCountdowns(200, 5, true);
    questionTimer->startTime();
    until([&] { return questionTimer->isTimeFinish; }, 6 * 60);
    // The warning colour stays on the bar after the end, so the next start has to take it off.
    ASSERT_EQ(questionBar()->color, ColorUtil::hexToColor("FF7676"));
    questionTimer->startTime();
    frames(1);
    EXPECT_EQ(questionBar()->color, ColorUtil::hexToColor("ffb300"));
    until([&] { return questionTimer->isTimeFinish; }, 6 * 60);
    EXPECT_EQ(questionBar()->color, ColorUtil::hexToColor("FF7676"));  // and warns again
}

TEST_F(CountdownTest, APauseRightAfterStartTimeHoldsAgainstTheWaitingRelease) {
    loadCountdowns(200, 5, false);
    for (Countdown* c : {static_cast<Countdown*>(timer), static_cast<Countdown*>(questionTimer)}) {
        c->startTime();
        c->pause();
        // Half a second is longer than both release delays, 0.1 and 0.01 seconds, so a release
        // still waiting would have cleared the pause by now.
        frames(30);
        EXPECT_TRUE(c->isPauseTime);
        c->startTime();  // a later start still releases
        untilReleased(*c);
        EXPECT_FALSE(c->isPauseTime);
    }
}

// Drawn offscreen: the numbers, both bars and the button colours as a player would see them.
TEST_F(CountdownTest, CountdownsAndAnswerButtonsDrawAsTheyRun) {
    // Must come before the layout is loaded, because loading fills the current engine.
    makeEngine(engine::EngineConfig::Display::Offscreen);
    loadCountdowns(10, 5, true);
    auto* right = comp<ButtonAnswer>("Answer0");
    auto* locked = comp<ButtonAnswer>("Answer1");
    right->setText("paris");
    locked->setText("london");
    timer->startTime();
    questionTimer->startTime();
    // The question countdown is released on the first frame and so runs for 285 frames, leaving
    // 0.25 of 5 seconds, about 5 percent. The overall one runs for 280 and has about 5.3 of 10
    // seconds left.
    frames(6 + 280);  // the release, then about 4.7 s
    right->setCorrect();
    locked->setColorInteractable();
    frames(1);

    SDL_Surface* shot = nullptr;
    // The callback gets its picture during the next frame, so shot stays null until then. It keeps
    // a converted copy, which this test owns and frees at the end.
    eng->captureScreen([&](SDL_Surface* s) { shot = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0); });
    frames(1);
    // Has to stop the test here, as the lines below read the pixels.
    ASSERT_NE(shot, nullptr);
    const std::string path = ::testing::TempDir() + "lumetto_countdowns.png";
    std::string err;
    EXPECT_TRUE(engine::savePng(shot, path, &err)) << err;

    // A reference point (fractions of an object's rectangle) to the pixel drawn there.
    auto pixelAt = [&](const std::string& obj, float fx, float fy) {
        engine::RectF r = find(obj)->worldRect();
        const float k = eng->viewScale();
        int x = int((r.x + r.w * fx) * k), y = int((r.y + r.h * fy) * k);
        // Rows are pitch bytes apart, which can be more than four times the width. RGBA32 puts the
        // bytes in the order red, green, blue, alpha on any machine.
        auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
        return Color32{p[0], p[1], p[2], p[3]};
    };
    auto hex = [&](const std::string& obj, float fx, float fy) { return ColorUtil::colorToHex(pixelAt(obj, fx, fy)); };
    EXPECT_EQ(hex("Game/TrackBarTimer", 0.1f, 0.5f), "43A047");  // about half left
    EXPECT_EQ(hex("Game/TrackBarTimer", 0.9f, 0.5f), "3A4678");
    // The filled part is only about 4 percent wide by now, so the point is taken at 2 percent.
    EXPECT_EQ(hex("Question/TrackBarQuestion", 0.02f, 0.5f), "FF7676");  // a few hundredths: the warning
    EXPECT_EQ(hex("Question/TrackBarQuestion", 0.5f, 0.5f), "3A4678");
    EXPECT_EQ(hex("Answer0", 0.05f, 0.5f), "43A047");
    EXPECT_EQ(hex("Answer1", 0.05f, 0.5f), "7A7A7A");
    EXPECT_EQ(timerText(), "5");
    EXPECT_EQ(questionText().substr(0, 2), "0:");
    // setText() raised the first letter of "paris".
    EXPECT_EQ(comp<engine::Text>("Answer0/Text")->text, "Paris");
    // setColorInteractable() also turned the text white; the layout gives it a dark blue.
    EXPECT_EQ(comp<engine::Text>("Answer1/Text")->color, (engine::Color{1, 1, 1, 1}));
    SDL_FreeSurface(shot);
}

}  // namespace
