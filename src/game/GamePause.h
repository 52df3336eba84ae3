#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

// The game's pause: the pause button and the app leaving sight (focus lost, minimised, backgrounded)
// show the "Paused" card, which hides the question and answers; the "Leave this game?" question of
// the back key and the home button holds the game too. While either is open the game's time stands
// still (both clocks and every timed step); closing them lets it run on from where it stood.
class GamePause : public engine::Component {
public:
    engine::Ref<engine::GameObject> pauseCard;    // the card's dialog body
    engine::Ref<engine::GameObject> leaveDialog;  // the question's dialog body
    engine::Ref<engine::Button> buttonPause;

    void pause();
    void resume();
    bool isHeld() const { return held_; }

    void start() override;
    void update() override;
    void onDisable() override;

private:
    void hold(bool on);
    void report(const char* what) const;
    bool held_ = false;
    bool heldReported_ = true;  // the clocks of this hold have been told
};
