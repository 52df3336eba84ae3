#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphics.h"

// The results screen: the game's points and level beside the bests, new bests stored, the best
// points reported, the game's coins paid with the coin burst, and the four buttons.
class CanvasFinish : public engine::Component {
public:
    engine::Ref<engine::Text> textCoins;
    engine::Ref<engine::Text> textActualScore;
    engine::Ref<engine::Text> textActualLevel;
    engine::Ref<engine::Text> textBestScore;
    engine::Ref<engine::Text> textBestLevel;
    std::string coinEffectPref = "Coin";
    engine::Ref<engine::GameObject> coinsNewCoins;
    engine::Ref<engine::GameObject> coinsUpMeter;
    engine::Ref<engine::GameObject> paquetCoin;
    engine::Ref<engine::Text> textCoinDown;
    // What happened, in one line (a new best, the whole ladder, or the level reached), under the topic's
    // name and picture; each may be absent.
    engine::Ref<engine::Text> textHeadline;
    engine::Ref<engine::Text> textTopic;
    engine::Ref<engine::Image> imageTopic;
    // A line under the headline: what to try after a bad game.
    engine::Ref<engine::Text> textTip;
    // Stars that pop in, one after the other, for a new best or the whole ladder; each child is one.
    engine::Ref<engine::GameObject> celebration;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClip audioFanfare;
    float countUpSeconds = 1.2f;                            // the points run up from 0 to the game's points
    std::string dailySprite = "assets/art/icon_daily.svg";  // the headline's picture for a daily game
    engine::Ref<engine::GameObject> badgeAssisted;          // shown for a game played with an assist

    const int32_t coinsToUp = 10;  // coins earned by a game of 2 points or more
    int32_t grantedCoins = 0;      // earned by this showing and not settled yet

    void openLeaderBoard();
    void openAchivements();
    void sharePoints();
    void buttonClickSiguiente();
    void openReview();
    engine::Task createCoinsEffect();

    void onEnable() override;
    // The tag of the headline and the text it shows, for a game of `score` points that cleared `level`
    // levels against a best of `bestBefore` points.
    static std::string headlineTag(int32_t score, int32_t level, int32_t bestBefore);
    static std::string headlineText(int32_t score, int32_t level, int32_t bestBefore);
    void onDisable() override;
    // The value shown `t` seconds into the count-up to `score` over `seconds`.
    static int32_t countUpValue(int32_t score, double t, double seconds);
    // A game worth celebrating: a new best of at least 1 point, or every level cleared.
    static bool celebrates(int32_t score, int32_t level, int32_t bestBefore);

private:
    engine::Task countUp(int32_t score);
    engine::Task celebrate();
    engine::Task showCoinsWhenLanded();
};

// A tile with the best points of one topic (1 to 6, or 7 for all topics).
class FinishPointsTemes : public engine::Component {
public:
    engine::Ref<CanvasFinish> canvasFinish;
    engine::Ref<engine::Image> imageFons;
    engine::Ref<engine::Image> imageTema;
    engine::Ref<engine::Text> t;
    int32_t tema = 7;

    void start() override;
};
