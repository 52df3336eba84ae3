#include "coins/CanvasFinish.h"

#include <utility>

#include "coins/CoinBurst.h"
#include "coins/CoinsHelper.h"
#include "common/Prefs.h"
#include "device/Util.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"
#include "game/GamePref.h"
#include "i18n/Idioma.h"
#include "online/PlayGames.h"
#include "shell/SceneManagerZorvan.h"

namespace {
// The results screen's burst: one coin every 0.1 s after a first second, each flying 0.2 s.
constexpr double kSpacing = 0.1, kFirstWait = 1.0, kFinalWait = 0.2;  // flights take the coin's own 0.2 s
}  // namespace

std::string CanvasFinish::headlineTag(int32_t score, int32_t level, int32_t bestBefore) {
    if (level >= 21) return "headline_all_cleared";
    if (score > 0 && score > bestBefore) return "headline_new_best";
    return "headline_level";
}

std::string CanvasFinish::headlineText(int32_t score, int32_t level, int32_t bestBefore) {
    std::string text = Idioma::getText(headlineTag(score, level, bestBefore));
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(level));
    return text;
}

void CanvasFinish::onEnable() {
    const int32_t score = GamePref::getPoints();
    const int32_t level = GamePref::getNivellMaxArribat() - 1;
    const int32_t bestBefore = GamePref::getBestScore();
    const int32_t mode = GamePref::getGameMode();
    if (textHeadline) textHeadline->setText(headlineText(score, level, bestBefore));
    if (auto* badge = badgeAssisted.get()) badge->setActive(GamePref::isAssistedGame());
    if (textTopic)
        textTopic->setText(Idioma::getText(mode >= 1 && mode <= 6 ? "topic_" + std::to_string(mode) : "topic_all"));
    if (imageTopic)
        for (auto* tile : context().scene()->activeComponents<FinishPointsTemes>())
            if (tile->tema == mode && tile->imageTema) imageTopic->sprite = tile->imageTema->sprite;
    GamePref::saveBestLevel(level);
    GamePref::saveBestScore(score);
    if (textActualScore) textActualScore->setText(std::to_string(score));
    if (textActualLevel) textActualLevel->setText(std::to_string(level));
    if (textBestScore) textBestScore->setText(std::to_string(GamePref::getBestScore()));
    if (textBestLevel) textBestLevel->setText(std::to_string(GamePref::getBestLevel()));
    PlayGames::reportScore(GamePref::getBestScore());
    // The game's writes folded into the store: the journal stays small, and a full disk shows now.
    Prefs::checkpoint();
    if (score < 2) {
        if (paquetCoin) paquetCoin->setActive(false);
        return;
    }
    grantedCoins = CoinBurst::grant(coinsToUp);
    if (textCoins) textCoins->setText("+" + std::to_string(coinsToUp));
    // The bag's own label counts the coins down as they fly; the coins line keeps what was won.
    if (textCoinDown && textCoinDown.get() != textCoins.get()) textCoinDown->setText("+" + std::to_string(coinsToUp));
    startCoroutine(createCoinsEffect());
}

engine::Task CanvasFinish::createCoinsEffect() {
    return CoinBurst::run({coinEffectPref, coinsNewCoins, coinsUpMeter, paquetCoin, textCoinDown},
                          {std::nullopt, kSpacing, kFirstWait, kFinalWait}, [this] { return coinsToUp; });
}

void CanvasFinish::onDisable() {
    // A showing that granted nothing (a game under 2 points) leaves the in-flight record alone.
    CoinBurst::payRest(std::exchange(grantedCoins, 0));
}

void CanvasFinish::openLeaderBoard() { PlayGames::showLeaderBoardGameMode(); }
void CanvasFinish::openAchivements() { PlayGames::showArchivementsStatic(); }
void CanvasFinish::sharePoints() { Util::share(); }
void CanvasFinish::buttonClickSiguiente() { SceneManagerZorvan::goToScene(GamePref::getGameMode()); }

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
        .field("badgeAssisted", &CanvasFinish::badgeAssisted)
        .method("openLeaderBoard", &CanvasFinish::openLeaderBoard)
        .method("openAchivements", &CanvasFinish::openAchivements)
        .method("sharePoints", &CanvasFinish::sharePoints)
        .method("buttonClickSiguiente", &CanvasFinish::buttonClickSiguiente);
}

LUMETTO_COMPONENT(FinishPointsTemes) {
    f.field("canvasFinish", &FinishPointsTemes::canvasFinish)
        .field("imageFons", &FinishPointsTemes::imageFons)
        .field("imageTema", &FinishPointsTemes::imageTema)
        .field("t", &FinishPointsTemes::t)
        .field("tema", &FinishPointsTemes::tema);
}
