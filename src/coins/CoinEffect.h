#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphics.h"

// One flying coin: a straight line from where it is to the coin counter, credited when it lands.
// Positions are centres on the 1080 x 1920 reference canvas.
class CoinEffect : public engine::Component {
public:
    double timeTakenDuringLerp = 0.2;  // the flight, in seconds of game time
    bool isLerping = false;
    engine::Vec2 _startPosition;
    engine::Vec2 _endPosition;  // taken when the flight starts: a target that moves later is not followed
    engine::Ref<engine::GameObject> endObject;
    double _timeStartedLerping = 0;  // game clock
    engine::Ref<engine::Text> textDown;
    engine::AudioClip audioLand;  // played on landing while sound is on; may be empty

    // Starts the flight towards endObject and counts the label down by one.
    void StartLerping();
    void fixedUpdate() override;

    // An object's centre on the reference canvas.
    static engine::Vec2 worldPosition(const engine::GameObject& g);
    // Moves an object so that its centre lands on p, whatever its parent and anchors.
    static void setWorldPosition(engine::GameObject& g, engine::Vec2 p);
    // The label after one more coin has left: "+10" gives "+9", "+1" gives "". Plus signs and white
    // space around the number are ignored; false (label unchanged) when no number is left to read.
    static bool countDown(const std::string& label, std::string& out);
};
