/*
 * Runs one quiz game: it shows a question for each level, judges the pressed answer, keeps the
 * points and moves the player along the ladder until the last level is passed or the overall clock
 * runs out. start() leads to startClocks(), which shows the first question; then update() watches
 * both clocks, while coroutines play out answers, timeouts and the ending. finishGame() begins
 * only while isGameOver is true and holds it false until the answer is dealt with. Drawn questions
 * stay in preguntes by level, so a level reached again after a fall shows the same question.
 */
#include "game/CanvasGame.h"

#include <algorithm>

#include "coins/CoinsHelper.h"
#include "coins/DialogReview.h"
#include "common/Int32.h"
#include "common/Logs.h"
#include "device/Util.h"
#include "engine/app/Input.h"
#include "engine/platform/Services.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dispatch.h"
#include "game/ButtonAnswer.h"
#include "game/DailyLadder.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"
#include "game/GameStats.h"
#include "game/PackFailure.h"
#include "game/StringUtil.h"
#include "game/Timer.h"
#include "game/TimerSeconds.h"
#include "i18n/Idioma.h"
#include "i18n/TextToSpeechZorvan.h"
#include "online/PlayGames.h"
#include "shell/ColorUtil.h"
#include "shell/ComponentSo.h"
#include "shell/DialogRules.h"
#include "shell/PlaySettings.h"
#include "shell/SceneManagerZorvan.h"

namespace {

// The second field of a question line: "7;Is it?;Yes;No;0" gives "Is it?". A line with fewer than
// two fields gives an empty string.
std::string questionOf(const std::string& line) {
    auto f = StringUtil::split(line, ';');
    return f.size() > 1 ? f[1] : std::string();
}

}  // namespace

void CanvasGame::start() {
    timer = gameObject().getComponent<Timer>();
    if (timer) {
        // The player's game time: the layout's length, a longer one, or none at all.
        const int32_t gameTime = PlaySettings::get(PlaySettings::gameTime);
        // 0 switches the game clock off. A setting equal to the default leaves the timer's own
        // length untouched; another value replaces it.
        timer->isOff = gameTime == 0;
        if (gameTime != PlaySettings::gameTime.def && gameTime != 0) timer->timeSeconds = gameTime;
    }
    // A greyed joker tapped for want of coins says so; greyed for another reason it stays quiet.
    engine::Ref<CanvasGame> self(this);
    for (bool general : {true, false})
        if (auto* joker = (general ? buttonMoreTimeGeneral : buttonMoreTimePregunta).get())
            joker->onUnusableClick.addListener([self, general] {
                // With enough coins the joker is grey for some other reason, so nothing is said.
                if (!self || CoinsHelper::getCoins() >= self->priceComodi) return;
                // The forSale check leaves the coins out, which tells "too expensive" apart from
                // "not on offer now".
                if (general ? self->forSaleMoreTimeGeneral() : self->forSaleMoreTimePregunta())
                    Util::showToast(self.get(), Idioma::getText("not_enough_coins"), 2.f);
            });
    DialogReview::clearMisses();
    // The furthest level starts over with each game. finishGame() pays points only on that level,
    // so an old value would leave the early levels unpaid.
    GamePref::saveNivellMaxArribat(1);
    context().services().sleepTimeout = engine::kSleepNever;  // keep the screen on during a game
    if (auto* rules = dialogRules.get(); rules && DialogRules::isFirstTime()) {
        // A newcomer reads how the game goes first; neither clock runs meanwhile.
        isGameOver = false;
        if (timer) timer->resetTime();  // the full time shows, standing still
        rules->show();
        startCoroutine(startAfterRules());
        return;
    }
    startClocks();
}

// Looks once a frame, and also goes on when the dialog object itself is gone, so the game cannot
// hang on it.
engine::Task CanvasGame::startAfterRules() {
    while (dialogRules && dialogRules->isOpen()) co_await engine::nextFrame();
    startClocks();
}

// Reached from start(), after the rules dialog and from the retry of the failure screen. The play
// time counts from the latest of these calls.
void CanvasGame::startClocks() {
    playingSince_ = context().time().time;
    if (timer) {
        timer->setEnabled(true);
        timer->startTime();
    }
    // Must come before getNewPregunta(): if no question can be had, that call ends in
    // showPackFailure(), which sets the flag to false again to hold the game.
    isGameOver = true;
    getNewPregunta();
}

// No questions can be installed: a full-screen message with the reason and a retry, the clocks held.
void CanvasGame::showPackFailure() {
    if (timer) timer->pause();
    if (timerPregunta) timerPregunta->pause();
    inhabilitarButtonsResposta();
    // Locked buttons are not the only guard: with this false, finishGame() turns away an answer
    // that arrives some other way.
    isGameOver = false;
    // One failure screen at a time; a repeated failure keeps the one that is up.
    if (packFailure_.get()) return;
    engine::GameObject* overlay = context().instantiate(PackFailure::templateName);
    if (!overlay) return;
    if (auto* screen = overlay->getComponent<PackFailure>()) {
        packFailure_ = screen;
        screen->show(DataBaseAccess::installFailure, [this] { startClocks(); });
    }
}

void CanvasGame::onDisable() {
    context().services().sleepTimeout = Util::kScreenOffTimeout;
    // A negative start means the clocks never ran, as when the player leaves during the rules, and
    // then no time is recorded. Setting it back to -1 below keeps a second disable from counting
    // the same span twice.
    if (playingSince_ >= 0) GameStats::recordSeconds(context().time().time - playingSince_);
    playingSince_ = -1;
}

// Levels count from 1 and the vector from 0, so level 3 reads temas_[2]. Gives 0 when no question
// has been drawn for the level.
int CanvasGame::temaShown() const {
    return levelShown_ >= 1 && size_t(levelShown_) <= temas_.size() ? temas_[size_t(levelShown_) - 1] : 0;
}

// A key stands for a tap on the button's centre: whatever covers it there (the menu, a dialog) takes it.
bool CanvasGame::keyReachesButton(const engine::GameObject& button) const {
    const engine::Scene* scene = button.scene();
    if (!scene) return false;
    const engine::RectF r = button.worldRect();
    // The topmost object hit may be a child of the button, such as its label, so the walk goes up
    // through the parents until it meets the button or runs out.
    for (const engine::GameObject* g = engine::hitTest(*scene, r.x + r.w / 2, r.y + r.h / 2); g; g = g->parent())
        if (g == &button) return true;
    return false;
}

void CanvasGame::update() {
    // Keyboard play: 1 or Left, 2 or Right press an answer button as a tap on it would.
    const engine::Input& in = context().input();
    ButtonAnswer* keyed = nullptr;
    if (in.keyDown(engine::Key::Digit1) || in.keyDown(engine::Key::Left))
        keyed = buttonAnswer1.get();
    else if (in.keyDown(engine::Key::Digit2) || in.keyDown(engine::Key::Right))
        keyed = buttonAnswer2.get();
    if (keyed && keyReachesButton(keyed->gameObject()))
        if (auto* b = keyed->gameObject().getComponent<engine::Button>()) b->press();
    // enterFinish lets one frame alone start the ending, however long the timer goes on reporting
    // that it is finished.
    if (timer && timer->isTimeFinish && !enterFinish) {
        enterFinish = true;
        isGameOver = true;
        startCoroutine(finishGameTime());
    }
    // Said once a game, for a player who cannot watch the clock.
    if (timer && !timer->isOff && !warnedTenSeconds_ && !finishGlobalTime && timer->seconds > 0 &&
        timer->seconds <= 10) {
        // Set even when speech is off, so switching sound on within the last seconds does not
        // bring the warning late.
        warnedTenSeconds_ = true;
        if (TextToSpeechZorvan::isSound())
            if (auto* tts = TextToSpeechZorvan::instance()) tts->speak(Idioma::getText("ten_seconds_left"));
    }
    // The background starts blinking once timeParpalleig seconds or fewer remain. The enabled()
    // test keeps it from being switched on again every frame.
    if (timer && animatorBackground && !animatorBackground->enabled() && timer->seconds > 0 &&
        timer->seconds <= float(timeParpalleig))
        animatorBackground->setEnabled(true);
    // One fall per countdown: the flag stays set until getNewPregunta() restarts the question
    // clock and clears it.
    if (timerPregunta && timerPregunta->isTimeFinish && !timeoutHandled_) {
        timeoutHandled_ = true;
        startCoroutine(resetGameLvl1());
    }
    // Coins, clocks and the answer in progress all decide whether a joker can be bought, so both
    // are checked again each frame.
    refreshJokers();
}

// Reads the words off the button itself, so it has to be called before the button texts are
// cleared. A correctAnswer other than 0 means the second button.
std::string CanvasGame::rightAnswerText() const {
    const ButtonAnswer* b = correctAnswer == 0 ? buttonAnswer1.get() : buttonAnswer2.get();
    return b && b->text ? b->text->text : std::string();
}

// Shows the line with the right answer and speaks the outcome. An empty right skips the line and
// leaves shownFor unused, as for a correct answer; speech depends on the sound setting alone.
void CanvasGame::tellOutcome(const char* spokenTag, const std::string& right, double shownFor) {
    // Puts the answer in place of the first "{0}"; a translation without the mark stays as it is.
    auto fill = [&](std::string t) {
        if (auto at = t.find("{0}"); at != std::string::npos) t.replace(at, 3, right);
        return t;
    };
    if (!right.empty() && lineRightAnswer) {
        if (auto* t = lineRightAnswer->getComponentInChildren<engine::Text>(true))
            t->setText(fill(Idioma::getText("right_answer")));
        showFor(lineRightAnswer, shownFor, rightAnswerShown_);
    }
    if (TextToSpeechZorvan::isSound())
        if (auto* tts = TextToSpeechZorvan::instance()) tts->speak(fill(Idioma::getText(spokenTag)));
}

void CanvasGame::refreshJokers() {
    if (auto* b = buttonMoreTimeGeneral.get()) b->setInteractable(canBuyMoreTimeGeneral());
    if (auto* b = buttonMoreTimePregunta.get()) b->setInteractable(canBuyMoreTimePregunta());
}

// Shows an object for a while. The counter belongs to that object alone and must outlive the wait,
// because hideLater() keeps a pointer to it.
void CanvasGame::showFor(engine::Ref<engine::GameObject>& what, double seconds, unsigned& shown) {
    auto* g = what.get();
    if (!g) return;
    if (g->activeSelf()) g->setActive(false);  // restarts its animation
    g->setActive(true);
    ++shown;
    startCoroutine(hideLater(what, seconds, &shown));
}

// Hides the object only if it was not shown again meanwhile. Shown at 0 s for 1 s (count 1) and
// again at 0.5 s (count 2), the first wait ends at 1 s, finds 2 instead of 1 and leaves it up; the
// second hides it at 1.5 s.
engine::Task CanvasGame::hideLater(engine::Ref<engine::GameObject> what, double after, unsigned* shown) {
    const unsigned mine = *shown;
    co_await engine::wait(after);
    if (mine == *shown)
        if (auto* g = what.get()) g->setActive(false);
}

// Restarts the question clock, repaints the ladder and puts the stored level's question on the
// buttons. It does not unlock them; resetGame() does that.
void CanvasGame::getNewPregunta() {
    if (timerPregunta) {
        const int32_t questionTime = PlaySettings::get(PlaySettings::questionTime);
        timerPregunta->isOff = questionTime == 0;
        timerPregunta->timeSeconds = questionTime == 0 ? 5 : questionTime;
        timerPregunta->setEnabled(true);
        timerPregunta->startTime();
        // Lets update() react to the next run-out.
        timeoutHandled_ = false;
    }
    puntuation = GamePref::getPoints();
    setPoints();
    pintarSelectorPreguntaActual();

    int32_t level = GamePref::getNivell();
    levelShown_ = level;
    // Draws only for a level not yet reached in this game. After a miss on level 5 the list holds
    // five lines, so levels 1 to 5 come from it and level 6 draws a new one. Levels rise by one,
    // so a single push keeps list and level in step.
    if (level >= 1 && preguntes.size() < size_t(level)) {
        DataBaseAccess::GetQuestion(level);
        if (!DataBaseAccess::installFailure.empty()) {
            // Leaving before the push keeps the level undrawn, so a retry asks for its question
            // again.
            showPackFailure();
            return;
        }
        preguntes.push_back(DataBaseAccess::getPreguntaActual());
        const auto& daily = DailyLadder::temas;
        // Grows together with preguntes, so temaShown() can use the same index. A daily ladder
        // gives its own entry for the level while it has one; otherwise the entry of the drawn
        // question counts.
        temas_.push_back(DailyLadder::active && size_t(level) <= daily.size() ? daily[size_t(level) - 1]
                                                                              : DataBaseAccess::lastTema);
        // Inside the draw, so a question shown again after a fall is not counted as seen twice.
        GameStats::recordSeen(DataBaseAccess::lastRowId);
    }
    std::string line;
    if (level >= 1 && size_t(level) <= preguntes.size()) line = preguntes[size_t(level) - 1];

    auto f = StringUtil::split(line, ';');
    int32_t right = 0;
    // A usable line has at least five fields, the fifth a number: in "7;is it?;yes;no;1" field 1
    // is the question, 2 and 3 are the answers, and 1 makes the second button right. Otherwise
    // correctAnswer keeps its former value, and lineShown_ keeps the round out of the statistics.
    lineShown_ = f.size() >= 5 && StringUtil::parseInt(f[4], right);
    if (!lineShown_) {
        // A line without its fields (nothing drawn yet, or an install error): nothing to answer,
        // so the question countdown takes the player back to level 1 as usual.
        Logs::error("no question to show for level " + std::to_string(level) + ": '" + line + "'");
        if (textQuestion) textQuestion->setText("");
        if (buttonAnswer1) buttonAnswer1->setText("");
        if (buttonAnswer2) buttonAnswer2->setText("");
        inhabilitarButtonsResposta();
        return;
    }
    if (textQuestion) textQuestion->setText(StringUtil::firtsCapital(f[1]));
    if (buttonAnswer1) buttonAnswer1->setText(f[2]);
    if (buttonAnswer2) buttonAnswer2->setText(f[3]);
    correctAnswer = right;
}

std::string CanvasGame::lineOnScreen() const {
    return levelShown_ >= 1 && size_t(levelShown_) <= preguntes.size() ? preguntes[size_t(levelShown_) - 1] : "";
}

// Goes on to the stored level: the caller saves the new level first.
void CanvasGame::resetGame() {
    // Before getNewPregunta(), which paints the ladder from both the current and the furthest
    // level.
    setNivellMaxArribat();
    getNewPregunta();
    if (buttonAnswer1) buttonAnswer1->setNormal();
    if (buttonAnswer2) buttonAnswer2->setNormal();
    // setNormal() has just made both buttons usable, so without a question they must be locked
    // once more.
    if (!lineShown_) inhabilitarButtonsResposta();
}

// Raises the furthest level and never lowers it, so a fall to level 1 keeps the mark.
void CanvasGame::setNivellMaxArribat() {
    if (GamePref::getNivellMaxArribat() < GamePref::getNivell()) GamePref::saveNivellMaxArribat(GamePref::getNivell());
}

// The ladder's images in child order: index 0 is level 1. Children without an image are skipped,
// so they do not shift the count.
std::vector<engine::Image*> CanvasGame::marks() const {
    std::vector<engine::Image*> out;
    if (auto* ladder = selectorDePreguntaActual.get())
        for (auto& child : ladder->children())
            if (auto* img = child->getComponent<engine::Image>()) out.push_back(img);
    return out;
}

std::vector<engine::Animation*> CanvasGame::markAnimations() const {
    std::vector<engine::Animation*> out;
    if (auto* ladder = selectorDePreguntaActual.get())
        for (auto& child : ladder->children())
            if (auto* a = child->getComponent<engine::Animation>()) out.push_back(a);
    return out;
}

// Colours each mark by its place relative to the current level a and the furthest level b. With a
// = 3 and b = 5, marks 0 and 1 get colorPassat, 2 colorActual, 3 colorPassatAntic, 4 colorMaxim,
// and the rest colorPerDesbloquejar. When a equals b, colorActual wins and no mark gets
// colorMaxim.
void CanvasGame::pintarSelectorPreguntaActual() {
    const int a = GamePref::getNivell(), b = GamePref::getNivellMaxArribat();
    // Stops the mark of the previous level first, or it would go on moving beside the new one.
    removeAnimatorsLevel();
    auto images = marks();
    auto anims = markAnimations();
    for (int i = 0; i < nivellMax && i < int(images.size()); ++i) {
        engine::Color c;
        if (i < a - 1)
            c = colorPassat;
        else if (i == a - 1) {
            c = colorActual;
            // The same index serves both lists, so they match only while each ladder child with an
            // image has an animation too.
            if (i < int(anims.size())) anims[size_t(i)]->play();
        } else if (i < b - 1)
            c = colorPassatAntic;
        else if (i == b - 1)
            c = colorMaxim;
        else
            c = colorPerDesbloquejar;
        images[size_t(i)]->color = c;
        // The number stays readable on every mark colour.
        if (auto* number = images[size_t(i)]->gameObject().getComponentInChildren<engine::Text>())
            number->color = ColorUtil::readableOn(c, colorTextLight, colorTextDark);
    }
    // Markers beside the ladder tell the current and the furthest level apart without their hues.
    if (auto* m = markActual.get()) {
        // Hidden when the level has no mark, such as level 0 or one past nivellMax.
        m->setActive(a >= 1 && a <= nivellMax && a <= int(images.size()));
        if (m->activeSelf()) placeBeside(m, a - 1, 1.f);
    }
    if (auto* m = markMaxim.get()) {
        // Only while the furthest level is ahead; when both are equal, the marker of the current
        // level is enough.
        m->setActive(b > a && b <= nivellMax && b <= int(images.size()));
        if (m->activeSelf()) placeBeside(m, b - 1, 0.f);
    }
}

// Puts a marker over the left edge (dx 0) or just right (dx 1) of a ladder mark, centred on it in height.
void CanvasGame::placeBeside(engine::GameObject* marker, int markIndex, float dx) {
    auto images = marks();
    if (markIndex < 0 || markIndex >= int(images.size()) || !marker->parent()) return;
    const engine::RectF m = images[size_t(markIndex)]->gameObject().worldRect();
    const engine::RectF p = marker->parent()->worldRect();
    auto& r = marker->rect();
    // With anchors and pivot all at zero, pos is the offset from the parent's origin, which is why
    // the parent's world position is subtracted below.
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    // For a mark at x 100, 30 wide, under a parent at x 20: dx 1 gives 100 + 30 + 2 - 20 = 112,
    // just past its right edge; dx 0 gives 100 + 8 - 20 = 88, slightly inside the left one.
    r.pos = {m.x + m.w * dx + (dx > 0 ? 2.f : 8.f) - p.x, m.y + (m.h - r.size.y) / 2 - p.y};
}

void CanvasGame::removeAnimatorsLevel() {
    auto anims = markAnimations();
    for (int i = 0; i < nivellMax && i < int(anims.size()); ++i) {
        anims[size_t(i)]->stop();
        // A mark stopped in mid-animation would otherwise keep whatever scale it had reached.
        anims[size_t(i)]->gameObject().rect().scale = {1, 1};
    }
}

void CanvasGame::setPoints() {
    if (textScore) textScore->setText(std::to_string(puntuation));
}

void CanvasGame::inhabilitarButtonsResposta() {
    for (auto* b : {buttonAnswer1.get(), buttonAnswer2.get()})
        if (b)
            if (auto* btn = b->gameObject().getComponent<engine::Button>()) btn->setInteractable(false);
}

ButtonAnswer* CanvasGame::getButton(int pos) { return pos == 0 ? buttonAnswer1.get() : buttonAnswer2.get(); }

// Takes 0 for the first button and 1 for the second, the same numbering as correctAnswer. A press
// during another answer starts a coroutine that ends at once.
void CanvasGame::buttonClick(int num) { startCoroutine(finishGame(num)); }

engine::Task CanvasGame::finishGame(int num) {
    if (!isGameOver) co_return;  // another answer is being processed
    // Stops the question clock before the waits, so the countdown does not run out while the
    // answer is being revealed.
    if (timerPregunta) timerPregunta->pause();
    isGameOver = false;
    esCorrecte = num == correctAnswer;
    Logs::info(std::string("correctAnswer ") + (esCorrecte ? "True" : "False"));
    // Recorded before the waits and before the stored level changes; a round without a question is
    // left out.
    if (lineShown_) GameStats::recordAnswer(temaShown(), esCorrecte);
    inhabilitarButtonsResposta();
    co_await engine::wait(0.3);

    // The verdict comes after three waits of 0.3 s: unchanged, then the validating colour, then
    // the resting colour, so right or wrong shows 0.9 s after the press.
    if (auto* b = getButton(num)) b->setValidate();
    co_await engine::wait(0.3);

    if (auto* b = getButton(num)) b->setNormalInteractable();
    co_await engine::wait(0.3);

    if (esCorrecte) {
        if (ComponentSo::isSound() && audioSource) {
            audioSource->setClip(audioCorrect);
            audioSource->play();
        }
        if (auto* b = getButton(num)) b->setCorrect();
        tellOutcome("say_right", "", 0);
        // Below the furthest level the player is climbing back over questions already answered,
        // and those pay nothing.
        if (GamePref::getNivell() == GamePref::getNivellMaxArribat()) {
            // The first right answer on a level: the earlier in the game, the more it is worth. Once the
            // overall time is over nothing more is earned (the formula would go below zero there).
            // The clock itself is asked too: its run-out may not have reached this screen's update yet.
            const bool timeOver =
                finishGlobalTime || (timer && !timer->isOff && (timer->isTimeFinish || timer->seconds <= 0));
            // A count of 12 seconds gives 1000 - 60 = 940 points, and 200 seconds gives 0.
            int64_t points = timeOver ? 0 : 1000 - 5 * int64_t(timer ? timer->getSecondsToFinish() : 0);
            // A longer or no game clock runs past 200 seconds: a level is then worth nothing, never less.
            if (timer && (timer->isOff || timer->timeSeconds > PlaySettings::gameTime.def))
                points = std::max<int64_t>(points, 0);
            // Added in 64 bits, so the sum itself cannot overflow before wrapInt32() brings it
            // back to 32.
            puntuation = wrapInt32(int64_t(puntuation) + points);
            GamePref::savePoints(puntuation);
            setPoints();
        }
    } else {
        if (ComponentSo::isSound() && audioSource) {
            audioSource->setClip(audioIncorrect);
            audioSource->play();
        }
        if (auto* b = getButton(num)) b->setINCorrect();
        // The right one is told too, not by its colour alone.
        if (auto* b = getButton(correctAnswer)) b->markRight();
        tellOutcome("say_wrong", rightAnswerText(), 1.0);
        DialogReview::addMiss(lineOnScreen());
        // Asks for the level before it is overwritten below. A miss on level 1 loses no level and
        // shows no banner.
        if (GamePref::getNivell() > 1) showFor(bannerBackToLevel1, kTooSlowSeconds + 0.7, backToLevel1Shown_);
        // 0 and not 1, because the common ending below adds one and so lands on level 1.
        GamePref::saveNivell(0);
    }
    PlayGames::unlockArchievement();
    co_await engine::wait(1.0);

    isGameOver = true;
    // Only a right answer can get here with the last level stored, as a wrong one has set it to 0.
    // Storing nivellMax + 1 as current and furthest level marks the whole ladder as passed.
    if (GamePref::getNivell() == nivellMax) {
        GamePref::saveNivell(GamePref::getNivell() + 1);
        setNivellMaxArribat();
        SceneManagerZorvan::openSceneStatic("FinishGameScene");
    } else if (!finishGlobalTime) {
        GamePref::saveNivell(GamePref::getNivell() + 1);
        resetGame();
    }
}

// The question clock ran out: tells the right answer, counts a miss and goes back to level 1.
engine::Task CanvasGame::resetGameLvl1() {
    // No sound here; the banner says why the level drops, and stays over the first question for a while.
    showFor(bannerTooSlow, kTooSlowSeconds, tooSlowShown_);
    // Before the texts are cleared below, because rightAnswerText() reads the button.
    tellOutcome("say_too_slow", rightAnswerText(), kTooSlowSeconds);
    if (lineShown_) {
        DialogReview::addMiss(lineOnScreen());
        GameStats::recordAnswer(temaShown(), false);
    }
    if (textTimePregunta) textTimePregunta->setText("");
    if (textQuestion) textQuestion->setText("");
    if (buttonAnswer1) buttonAnswer1->setText("");
    if (buttonAnswer2) buttonAnswer2->setText("");
    co_await engine::wait(0.2);
    // The overall time ran out meanwhile: "time over" keeps the buttons locked until the results.
    if (finishGlobalTime) co_return;
    // Stored as 1 directly; unlike the end of finishGame(), nothing adds one afterwards.
    GamePref::saveNivell(1);
    resetGame();
}

engine::Task CanvasGame::finishGameTime() {
    // Set before the wait: from here on finishGame() pays no points and starts no new round, a
    // pending timeout stops, and the jokers are no longer for sale.
    finishGlobalTime = true;
    if (timerPregunta) timerPregunta->pause();
    if (animatorBackground) animatorBackground->stop();
    inhabilitarButtonsResposta();
    for (auto* g : {bannerTooSlow.get(), bannerBackToLevel1.get()})
        if (g) g->setActive(false);  // "time's up" says it all now
    if (imageTime) imageTime->setActive(true);
    removeAnimatorsLevel();
    ComponentSo::Play(audioSource.get(), audioTimeOut);
    // Greys the jokers at once, as finishGlobalTime has just taken them off sale.
    refreshJokers();
    co_await engine::wait(4.0);
    SceneManagerZorvan::openSceneStatic("FinishGameScene");
}

// Ends the game ahead of the clock through the same steps as a run-out, with the same 4 second
// pause before the results.
void CanvasGame::finish() {
    isGameOver = true;
    startCoroutine(finishGameTime());
}

bool CanvasGame::canBuyMoreTimeGeneral() const {
    return forSaleMoreTimeGeneral() && CoinsHelper::getCoins() >= priceComodi;
}

// The offer without its price: there must be a running game clock to add to. start() uses it to
// explain a grey joker.
bool CanvasGame::forSaleMoreTimeGeneral() const {
    return timer && !timer->isOff && !timer->isTimeFinish && !finishGlobalTime;
}

bool CanvasGame::canBuyMoreTimePregunta() const {
    // A countdown that ran out stays run out, and a paused one is replaced by the next question's:
    // extra time on either would be coins for nothing.
    return forSaleMoreTimePregunta() && CoinsHelper::getCoins() >= priceComodi;
}

bool CanvasGame::forSaleMoreTimePregunta() const {
    // isGameOver is false while an answer is being processed, so no time is sold during the
    // reveal.
    return timerPregunta && !timerPregunta->isOff && !timerPregunta->isTimeFinish && !timerPregunta->isPauseTime &&
           !finishGlobalTime && isGameOver;
}

void CanvasGame::OnClickMoreTimeGeneral() {
    // Checked again at the click, whatever the button's state; it also guarantees that timer is
    // not null below.
    if (!canBuyMoreTimeGeneral()) return;
    CoinsHelper::downCoins(20);
    timer->upTime(20);
    showFor(addedTimeGeneral, 1.0, addedGeneralShown_);
    refreshJokers();
}

void CanvasGame::OnClickMoreTimePregunta() {
    if (!canBuyMoreTimePregunta()) return;
    CoinsHelper::downCoins(20);
    // The question joker adds 10 seconds, half of what the same 20 coins add to the game clock.
    timerPregunta->upTime(10);
    showFor(addedTimePregunta, 1.0, addedPreguntaShown_);
    refreshJokers();
}

void CanvasGame::buttonClickReportQuestion() {
    // The question on screen and the one of the level before, as this game drew them. The stored level
    // drops to 0 while a wrong answer is still showing, so it is not the one to go by.
    const int32_t level = levelShown_;
    // A level without a drawn question gives an empty line, so on level 1 the "2- " entry stays
    // blank. On level 4, "2- " holds the question of level 3 and "1- " that of level 4.
    auto lineOf = [&](int32_t l) {
        return l >= 1 && size_t(l) <= preguntes.size() ? preguntes[size_t(l) - 1] : std::string();
    };
    std::string txt = "2- " + questionOf(lineOf(level - 1)) + "\r\n\r\n1- " + questionOf(lineOf(level)) + "\r\n";
    Util::SendEmail(txt);
}

// Registers fields and methods under the names by which they are looked up at run time. The
// strings are separate from the C++ names: a member can be renamed here, but its string has to
// stay as the data spells it.
LUMETTO_COMPONENT(CanvasGame) {
    f.field("timeParpalleig", &CanvasGame::timeParpalleig)
        .field("timerPregunta", &CanvasGame::timerPregunta)
        .field("textScore", &CanvasGame::textScore)
        .field("textCoinsAjuda", &CanvasGame::textCoinsAjuda)
        .field("textQuestion", &CanvasGame::textQuestion)
        .field("textNivell", &CanvasGame::textNivell)
        .field("textTimePregunta", &CanvasGame::textTimePregunta)
        .field("buttonAnswer1", &CanvasGame::buttonAnswer1)
        .field("buttonAnswer2", &CanvasGame::buttonAnswer2)
        .field("colorActual", &CanvasGame::colorActual)
        .field("colorPassat", &CanvasGame::colorPassat)
        .field("colorPerDesbloquejar", &CanvasGame::colorPerDesbloquejar)
        .field("colorPassatAntic", &CanvasGame::colorPassatAntic)
        .field("colorMaxim", &CanvasGame::colorMaxim)
        .field("selectorDePreguntaActual", &CanvasGame::selectorDePreguntaActual)
        .field("imageTime", &CanvasGame::imageTime)
        .field("animatorBackground", &CanvasGame::animatorBackground)
        .field("audioSource", &CanvasGame::audioSource)
        .field("audioCorrect", &CanvasGame::audioCorrect)
        .field("audioIncorrect", &CanvasGame::audioIncorrect)
        .field("audioTimeOut", &CanvasGame::audioTimeOut)
        .field("bannerTooSlow", &CanvasGame::bannerTooSlow)
        .field("lineRightAnswer", &CanvasGame::lineRightAnswer)
        .field("bannerBackToLevel1", &CanvasGame::bannerBackToLevel1)
        .field("dialogRules", &CanvasGame::dialogRules)
        .field("markActual", &CanvasGame::markActual)
        .field("markMaxim", &CanvasGame::markMaxim)
        .field("buttonMoreTimeGeneral", &CanvasGame::buttonMoreTimeGeneral)
        .field("buttonMoreTimePregunta", &CanvasGame::buttonMoreTimePregunta)
        .field("addedTimeGeneral", &CanvasGame::addedTimeGeneral)
        .field("addedTimePregunta", &CanvasGame::addedTimePregunta)
        .field("colorTextLight", &CanvasGame::colorTextLight)
        .field("colorTextDark", &CanvasGame::colorTextDark)
        .method("buttonClick", &CanvasGame::buttonClick)
        .method("OnClickMoreTimeGeneral", &CanvasGame::OnClickMoreTimeGeneral)
        .method("OnClickMoreTimePregunta", &CanvasGame::OnClickMoreTimePregunta)
        .method("buttonClickReportQuestion", &CanvasGame::buttonClickReportQuestion)
        .method("finish", &CanvasGame::finish);
}
