#pragma once
#include <string>
#include <vector>

#include "engine/render/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"

namespace engine {

// One animated property with its keys (time in seconds, value). Properties: "scale" (uniform, times the
// rest scale), "alpha" (of the object's image and text, absolute), "x" and "y" (offsets from the rest position),
// "r", "g", "b" (of the object's image colour).
struct AnimTrack {
    std::string property;
    std::vector<std::pair<float, float>> keys;
    float sample(float t) const;
};

// Plays its tracks while playing; stopping puts the animated values back where they were.
class Animation : public Component {
public:
    std::vector<AnimTrack> tracks;
    float duration = 1.f;
    bool loop = true;
    bool playOnEnable = true;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void apply(float t);
    void capture();
    void restore();
    bool playing_ = false;
    bool captured_ = false;
    float t_ = 0;
    Vec2 restPos_{}, restScale_{1, 1};
    Color restImage_{}, restText_{};
};

// A sound clip by resource name ("assets/sounds/correct.wav").
struct AudioClip {
    std::string name;
    bool operator==(const AudioClip&) const = default;
};

void readJson(AudioClip& out, const json& j, LoadContext& ctx);

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1.f;
    bool playOnAwake = false;

    void setClip(const AudioClip& c) { clip = c; }
    void play();
    void stop();
    void awake() override;
};

}  // namespace engine
