#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "game/TimerOwner.h"

class Timer;
class TimerSeconds;
class ButtonAnswer;
class DialogRules;

// Runs one game on the game screen: the ladder of 21 questions, the two countdowns, the answer
// sequence with its colours, sounds and points, the falls back to level 1, the jokers and the report.
class PackFailure;

class CanvasGame : public engine::Component, public TimerOwner {
public:
    // Layout.
    int32_t timeParpalleig = 10;
    engine::Ref<TimerSeconds> timerPregunta;
    engine::Ref<engine::Text> textScore;
    engine::Ref<engine::Text> textCoinsAjuda;
    engine::Ref<engine::Text> textQuestion;
    engine::Ref<engine::Text> textNivell;
    engine::Ref<engine::Text> textTimePregunta;
    engine::Ref<ButtonAnswer> buttonAnswer1;
    engine::Ref<ButtonAnswer> buttonAnswer2;
    engine::Color colorActual{1, 0.84f, 0.31f, 1};
    engine::Color colorPassat{0.26f, 0.63f, 0.28f, 1};
    engine::Color colorPerDesbloquejar{0.17f, 0.23f, 0.46f, 1};
    engine::Color colorPassatAntic{0.51f, 0.78f, 0.52f, 1};
    engine::Color colorMaxim{1, 0.6f, 0, 1};
    engine::Ref<engine::GameObject> selectorDePreguntaActual;
    engine::Ref<engine::GameObject> imageTime;
    engine::Ref<engine::Animation> animatorBackground;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClip audioCorrect;
    engine::AudioClip audioIncorrect;
    engine::AudioClip audioTimeOut;  // the overall time running out
    // Feedback beyond colour, each may be absent: the banner of a question time-out, the markers of the
    // current and the furthest level beside the ladder, the joker buttons (greyed while not for sale)
    // and the added time each joker shows on its clock.
    engine::Ref<engine::GameObject> bannerTooSlow;
    // "Right answer: X" after a miss or a time-out, its text inside.
    engine::Ref<engine::GameObject> lineRightAnswer;
    engine::Ref<engine::GameObject> bannerBackToLevel1;  // over the question after a wrong answer
    engine::Ref<DialogRules> dialogRules;                // the first game's rules cards; the clocks wait for them
    engine::Ref<engine::GameObject> markActual;
    engine::Ref<engine::GameObject> markMaxim;
    engine::Ref<engine::Button> buttonMoreTimeGeneral;
    engine::Ref<engine::Button> buttonMoreTimePregunta;
    engine::Ref<engine::GameObject> addedTimeGeneral;
    engine::Ref<engine::GameObject> addedTimePregunta;
    engine::Color colorTextLight{1, 1, 1, 1};             // ladder numbers on dark marks
    engine::Color colorTextDark{0.09f, 0.13f, 0.29f, 1};  // and on light ones

    // State.
    bool isGameOver = true;  // true while an answer is accepted
    int32_t puntuation = 0;
    int32_t nivellMax = 21;
    Timer* timer = nullptr;
    int32_t correctAnswer = 0;
    std::vector<std::string> preguntes;  // position L - 1 holds the line of level L
    int32_t levelShown_ = 0;             // the level whose question is on screen
    bool finishGlobalTime = false;
    bool enterFinish = false;
    bool esCorrecte = false;
    int32_t priceComodi = 20;

    // Bound to controls.
    void buttonClick(int num);
    void OnClickMoreTimeGeneral();
    void OnClickMoreTimePregunta();
    void buttonClickReportQuestion();
    void finish();
    // A joker is sold only while its countdown runs and the game goes on.
    bool canBuyMoreTimeGeneral() const;
    bool canBuyMoreTimePregunta() const;
    // The same but for the coins it costs.
    bool forSaleMoreTimeGeneral() const;
    bool forSaleMoreTimePregunta() const;

    void getNewPregunta();
    void resetGame();
    void setNivellMaxArribat();
    void pintarSelectorPreguntaActual();
    void removeAnimatorsLevel();
    void setPoints();
    void inhabilitarButtonsResposta() override;
    bool isFinishGlobalTime() const override { return finishGlobalTime; }
    ButtonAnswer* getButton(int pos);

    engine::Task finishGame(int num);
    engine::Task finishGameTime();
    engine::Task resetGameLvl1();
    // How long the "too slow" banner stays after a question time-out, over the next question.
    static constexpr double kTooSlowSeconds = 1.2;

    void start() override;
    void update() override;
    void onDisable() override;

private:
    bool keyReachesButton(const engine::GameObject& button) const;
    engine::Task hideLater(engine::Ref<engine::GameObject> what, double after, unsigned* shown);
    void showFor(engine::Ref<engine::GameObject>& what, double seconds, unsigned& shown);
    void placeBeside(engine::GameObject* marker, int markIndex, float dx);
    void refreshJokers();
    engine::Task startAfterRules();
    std::string lineOnScreen() const;
    int temaShown() const;      // the topic (1 to 6) of the question on screen, 0 when unknown
    std::vector<int> temas_;    // per level, as preguntes
    double playingSince_ = -1;  // game clock when the clocks started; time played goes to the statistics
    void startClocks();
    void showPackFailure();
    engine::Ref<PackFailure> packFailure_;  // shown while no questions can be installed
    unsigned backToLevel1Shown_ = 0;
    // Shows and, with read-aloud on, says how the question went; `right` is the right answer's text.
    void tellOutcome(const char* spokenTag, const std::string& right, double shownFor);
    std::string rightAnswerText() const;
    unsigned rightAnswerShown_ = 0;
    bool warnedTenSeconds_ = false;
    unsigned tooSlowShown_ = 0, addedGeneralShown_ = 0, addedPreguntaShown_ = 0;
    std::vector<engine::Image*> marks() const;
    std::vector<engine::Animation*> markAnimations() const;
    bool lineShown_ = true;        // the current line could be shown (it has all five fields)
    bool timeoutHandled_ = false;  // the question countdown's run-out has started its sequence
};
