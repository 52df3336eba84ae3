#include "coins/CanvasFinish.h"

#include "coins/CoinBurst.h"
#include "coins/CoinsHelper.h"
#include "device/Util.h"
#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "game/GamePref.h"
#include "online/PlayGames.h"
#include "shell/SceneManagerZorvan.h"

namespace {
// The results screen's burst: one coin every 0.1 s after a first second, each flying 0.2 s.
constexpr double kSpacing = 0.1, kFirstWait = 1.0, kFinalWait = 0.2;  // flights take the coin's own 0.2 s
}  // namespace

void CanvasFinish::onEnable() {
    const int32_t score = GamePref::getPoints();
    const int32_t level = GamePref::getNivellMaxArribat() - 1;
    GamePref::saveBestLevel(level);
    GamePref::saveBestScore(score);
    if (textActualScore) textActualScore->setText(std::to_string(score));
    if (textActualLevel) textActualLevel->setText(std::to_string(level));
    if (textBestScore) textBestScore->setText(std::to_string(GamePref::getBestScore()));
    if (textBestLevel) textBestLevel->setText(std::to_string(GamePref::getBestLevel()));
    PlayGames::reportScore(GamePref::getBestScore());
    if (score < 2) {
        if (paquetCoin) paquetCoin->setActive(false);
        return;
    }
    finishCoins = CoinBurst::grant(coinsToUp);
    if (textCoins) textCoins->setText("+" + std::to_string(coinsToUp));
    startCoroutine(createCoinsEffect());
}

engine::Task CanvasFinish::createCoinsEffect() {
    return CoinBurst::run({coinEffectPref, coinsNewCoins, coinsUpMeter, paquetCoin, textCoinDown},
                          {std::nullopt, kSpacing, kFirstWait, kFinalWait}, [this] { return coinsToUp; });
}

void CanvasFinish::onDisable() { CoinBurst::payRest(finishCoins); }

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
