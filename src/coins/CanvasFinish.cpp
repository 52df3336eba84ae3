#include "coins/CanvasFinish.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "coins/CoinBurst.h"
#include "coins/CoinsHelper.h"
#include "coins/DialogReview.h"
#include "common/Platform.h"
#include "common/Prefs.h"
#include "device/Util.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Time.h"
#include "game/DailyLadder.h"
#include "game/GamePref.h"
#include "game/GameStats.h"
#include "i18n/Idioma.h"
#include "i18n/TextToSpeechZorvan.h"
#include "online/PlayGames.h"
#include "shell/ComponentSo.h"
#include "shell/DialogShown.h"
#include "shell/SceneManagerZorvan.h"

namespace {
// The results screen's burst: one coin every 0.1 s after a first second, each flying 0.2 s.
constexpr double kSpacing = 0.1, kFirstWait = 1.0, kFinalWait = 0.2;  // flights take the coin's own 0.2 s
}  // namespace

std::string CanvasFinish::headlineTag(int32_t score, int32_t level, int32_t bestBefore) {
    if (level >= 21) return "headline_all_cleared";
    if (score > 0 && score > bestBefore) return "headline_new_best";
    if (level <= 0) return "no_level_cleared";
    return "headline_level";
}

bool CanvasFinish::celebrates(int32_t score, int32_t level, int32_t bestBefore) {
    return level >= 21 || (score > 0 && score > bestBefore);
}

int32_t CanvasFinish::countUpValue(int32_t score, double t, double seconds) {
    if (seconds <= 0 || t >= seconds || score <= 0) return score;
    if (t <= 0) return 0;
    // Eased out: fast at first, settling on the score.
    const double x = t / seconds, eased = 1 - (1 - x) * (1 - x);
    return int32_t(double(score) * eased);
}

engine::Task CanvasFinish::countUp(int32_t score) {
    const double from = context().time().time;
    for (;;) {
        const double t = context().time().time - from;
        if (textActualScore) textActualScore->setText(std::to_string(countUpValue(score, t, countUpSeconds)));
        if (t >= countUpSeconds) co_return;
        co_await engine::nextFrame();
    }
}

engine::Task CanvasFinish::showCoinsWhenLanded() {
    while (paquetCoin && paquetCoin->activeSelf()) co_await engine::nextFrame();
    if (textCoins) textCoins->setText("+" + std::to_string(coinsToUp));
}

engine::Task CanvasFinish::celebrate() {
    if (audioSource) ComponentSo::Play(audioSource.get(), audioFanfare);
    engine::GameObject* stars = celebration.get();
    if (!stars) co_return;
    stars->setActive(true);
    // Each star pops in on its own; only the star that moves is redrawn.
    for (auto& star : stars->children()) star->setActive(false);
    for (size_t i = 0; i < stars->children().size(); ++i) {
        co_await engine::wait(0.12);
        if (!celebration) co_return;
        stars->children()[i]->setActive(true);
    }
    co_await engine::wait(0.4);  // the last star has settled
    if (celebration) context().captureShown(*celebration);
}

std::string CanvasFinish::headlineText(int32_t score, int32_t level, int32_t bestBefore) {
    std::string text = Idioma::getText(headlineTag(score, level, bestBefore));
    // Fills the first {0} only; a text without the mark is shown as it is.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(level));
    return text;
}

void CanvasFinish::onEnable() {
    GameStats::recordGame();
    const int32_t score = GamePref::getPoints();
    const int32_t level = GamePref::getNivellMaxArribat() - 1;
    const bool daily = DailyLadder::active;
    // A daily game is no topic's best: only the whole ladder is celebrated.
    const int32_t bestBefore = daily ? std::numeric_limits<int32_t>::max() : GamePref::getBestScore();
    const int32_t mode = GamePref::getGameMode();
    if (textHeadline) textHeadline->setText(headlineText(score, level, bestBefore));
    if (auto* badge = badgeAssisted.get()) badge->setActive(GamePref::isAssistedGame());
    if (textTopic) {
        std::string topic = Idioma::getText(daily                    ? "daily"
                                            : mode >= 1 && mode <= 6 ? "topic_" + std::to_string(mode)
                                                                     : "topic_all");
        // The streak goes beside the mode's name, so the tip line stays free for what to try.
        if (daily) {
            std::string streak = Idioma::getText("daily_streak");
            if (auto at = streak.find("{n}"); at != std::string::npos)
                streak.replace(at, 3, std::to_string(DailyLadder::streak()));
            topic += " \xc2\xb7 " + streak;
        }
        textTopic->setText(topic);
    }
    if (imageTopic)
        for (auto* tile : context().scene()->activeComponents<FinishPointsTemes>())
            if (tile->tema == mode && tile->imageTema) imageTopic->sprite = tile->imageTema->sprite;
    if (imageTopic && daily) imageTopic->sprite = dailySprite;
    // The daily ladder keeps its result in its own keys: the topic bests and the leaderboard stay.
    if (daily)
        DailyLadder::saveResult(level, score);
    else {
        GamePref::saveBestLevel(level);
        GamePref::saveBestScore(score);
    }
    if (textActualScore) textActualScore->setText("0");
    startCoroutine(countUp(score));
    // A game that cleared nothing says so, rather than "level 0".
    if (textActualLevel) textActualLevel->setText(level <= 0 ? "-" : std::to_string(level));
    // With read-aloud on, a player who cannot see the screen hears how the game went.
    if (TextToSpeechZorvan::isSound())
        if (auto* tts = TextToSpeechZorvan::instance()) {
            std::string said = headlineText(score, level, bestBefore);
            if (!said.empty() && std::string_view("!?.").find(said.back()) == std::string_view::npos) said += ".";
            // The other headlines name the level already.
            if (headlineTag(score, level, bestBefore) == "headline_new_best")
                said += " " + Idioma::getText("level") + " " + std::to_string(std::max(level, 0)) + ".";
            tts->speak(said);
        }
    if (textTip) {
        // A new best is no bad game, however short: the stars say it all there.
        textTip->setText(level < 3 && !celebrates(score, level, bestBefore) ? Idioma::getText("tip_try") : "");
    }
    if (celebration) celebration->setActive(false);
    if (celebrates(score, level, bestBefore)) startCoroutine(celebrate());
    if (textBestScore) textBestScore->setText(std::to_string(GamePref::getBestScore()));
    if (textBestLevel) {
        const int32_t best = GamePref::getBestLevel();
        textBestLevel->setText(best <= 0 ? "-" : std::to_string(best));
    }
    if (!daily) PlayGames::reportScore(GamePref::getBestScore());
    // The game's writes folded into the store: the journal stays small, and a full disk shows now.
    Prefs::checkpoint();
    if (score < 2) {
        if (paquetCoin) paquetCoin->setActive(false);
        if (textCoins) textCoins->setText("+0");
        return;
    }
    grantedCoins = CoinBurst::grant(coinsToUp);
    if (textCoins) textCoins->setText("+" + std::to_string(coinsToUp));
    // The bag's own label counts the coins down as they fly; the coins line takes over what was won
    // once the bag is gone, so "+10" is on screen once at a time.
    if (textCoinDown && textCoinDown.get() != textCoins.get()) {
        textCoinDown->setText("+" + std::to_string(coinsToUp));
        if (textCoins) textCoins->setText("");
        startCoroutine(showCoinsWhenLanded());
    }
    startCoroutine(createCoinsEffect());
}

// The 10 coins leave from about 1.0 s to 1.9 s and the bag goes at about 2.2 s (1.0 + 10 x 0.1 +
// 0.2). The unset flight time keeps the one in the coin template.
engine::Task CanvasFinish::createCoinsEffect() {
    return CoinBurst::run({coinEffectPref, coinsNewCoins, coinsUpMeter, paquetCoin, textCoinDown},
                          {std::nullopt, kSpacing, kFirstWait, kFinalWait}, [this] { return coinsToUp; });
}

// The exchange clears the amount, so a second hide pays nothing more. With 10 granted and 4
// landed, 6 are paid here.
void CanvasFinish::onDisable() {
    // A showing that granted nothing (a game under 2 points) leaves the in-flight record alone.
    CoinBurst::payRest(std::exchange(grantedCoins, 0));
}

void CanvasFinish::openLeaderBoard() { PlayGames::showLeaderBoardGameMode(); }
void CanvasFinish::openAchivements() { PlayGames::showArchivementsStatic(); }
void CanvasFinish::sharePoints() {
    if (Platform::isAndroid() || Platform::isIPhone())
        Util::share();
    else
        Util::shareToClipboard(this);  // as the menu's share does
}
void CanvasFinish::openReview() {
    if (auto* d = DialogShown::body<DialogReview>(context().scene(), "DialogReview")) d->show();
}

void CanvasFinish::buttonClickSiguiente() { SceneManagerZorvan::goToScene(GamePref::getGameMode()); }

// Read once at start; a best stored later does not change the label.
void FinishPointsTemes::start() {
    if (t) t->setText(std::to_string(GamePref::getBestScore(tema)));
}

LUMETTO_COMPONENT(CanvasFinish) {
    f.field("textCoins", &CanvasFinish::textCoins)
        .field("textActualScore", &CanvasFinish::textActualScore)
        .field("textActualLevel", &CanvasFinish::textActualLevel)
        .field("textBestScore", &CanvasFinish::textBestScore)
        .field("textBestLevel", &CanvasFinish::textBestLevel)
        .field("coinEffectPref", &CanvasFinish::coinEffectPref)
        .field("coinsNewCoins", &CanvasFinish::coinsNewCoins)
        .field("coinsUpMeter", &CanvasFinish::coinsUpMeter)
        .field("paquetCoin", &CanvasFinish::paquetCoin)
        .field("textCoinDown", &CanvasFinish::textCoinDown)
        .field("textHeadline", &CanvasFinish::textHeadline)
        .field("textTopic", &CanvasFinish::textTopic)
        .field("imageTopic", &CanvasFinish::imageTopic)
        .field("textTip", &CanvasFinish::textTip)
        .field("celebration", &CanvasFinish::celebration)
        .field("audioSource", &CanvasFinish::audioSource)
        .field("audioFanfare", &CanvasFinish::audioFanfare)
        .field("countUpSeconds", &CanvasFinish::countUpSeconds)
        .field("dailySprite", &CanvasFinish::dailySprite)
        .field("badgeAssisted", &CanvasFinish::badgeAssisted)
        .method("openLeaderBoard", &CanvasFinish::openLeaderBoard)
        .method("openAchivements", &CanvasFinish::openAchivements)
        .method("sharePoints", &CanvasFinish::sharePoints)
        .method("buttonClickSiguiente", &CanvasFinish::buttonClickSiguiente)
        .method("openReview", &CanvasFinish::openReview);
}

LUMETTO_COMPONENT(FinishPointsTemes) {
    f.field("canvasFinish", &FinishPointsTemes::canvasFinish)
        .field("imageFons", &FinishPointsTemes::imageFons)
        .field("imageTema", &FinishPointsTemes::imageTema)
        .field("t", &FinishPointsTemes::t)
        .field("tema", &FinishPointsTemes::tema);
}
