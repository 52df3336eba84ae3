/*
 * Animates an object's position, scale and colours from keyframe tracks, and plays sound clips;
 * both components are also registered here with their loadable fields. play stores the object's
 * rest values, update advances the time, and apply writes the sampled values relative to that rest
 * or in place of it. Stopping midway puts the rest values back, while running to the end keeps the
 * final ones.
 */
#include "engine/ui/Animation.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Time.h"
#include "engine/ui/Graphics.h"

namespace engine {

// Linear between keys, held flat before the first and after the last; key times must ascend. With
// keys (0, 1) and (0.5, 2), t = 0.25 gives u = 0.5 and the value 1.5. Two keys at one time make a
// jump: the earlier value holds at that time, the later one just after it.
float AnimTrack::sample(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            auto [t0, v0] = keys[i - 1];
            auto [t1, v1] = keys[i];
            float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
            return v0 + (v1 - v0) * u;
        }
    return keys.back().second;
}

void Animation::capture() {
    GameObject& g = gameObject();
    restPos_ = g.rect().pos;
    restScale_ = g.rect().scale;
    if (auto* i = g.getComponent<Image>()) restImage_ = i->color;
    if (auto* t = g.getComponent<Text>()) restText_ = t->color;
    captured_ = true;
}

void Animation::restore() {
    if (!captured_) return;
    GameObject& g = gameObject();
    // Only what the tracks can have changed is put back, though an x or y track restores the whole
    // position and a colour track the whole colour.
    for (auto& tr : tracks) {
        if (tr.property == "scale")
            g.rect().scale = restScale_;
        else if (tr.property == "x" || tr.property == "y")
            g.rect().pos = restPos_;
        else if (auto* i = g.getComponent<Image>(); i && (tr.property == "alpha" || tr.property.size() == 1))
            i->color = restImage_;
        if (auto* t = g.getComponent<Text>(); t && tr.property == "alpha") t->color = restText_;
    }
    captured_ = false;
}

void Animation::play() {
    // A restart while playing keeps the first capture. With rest x at 100 and an offset of 20
    // applied, capturing again would take 120 as the rest and the object would drift.
    if (!playing_) capture();
    playing_ = true;
    t_ = 0;
    apply(0);
}

void Animation::stop() {
    if (!playing_) return;
    playing_ = false;
    restore();
}

void Animation::onEnable() {
    if (playOnEnable) play();
}

void Animation::onDisable() { stop(); }

void Animation::update() {
    if (!playing_) return;
    t_ += float(context().time().deltaTime);
    if (t_ >= duration) {
        // fmod keeps the overshoot, so a 1 s loop at 1.05 goes on from 0.05 without losing time. A
        // zero duration must take the other branch, as fmod by 0 gives NaN.
        if (loop && duration > 0)
            t_ = std::fmod(t_, duration);
        else {
            // Lands exactly on the end values whatever the frame time. Dropping the capture makes
            // them stay, and the next play takes them as its rest, so an x track ending at 50
            // moves the object 50 further each time.
            apply(duration);
            playing_ = false;
            captured_ = false;
            return;
        }
    }
    apply(t_);
}

// Scale multiplies the rest value and x and y add to it, but alpha, r, g and b replace the colour
// channel outright. A rest scale of 2 sampled at 0.5 gives 1.
void Animation::apply(float t) {
    GameObject& g = gameObject();
    for (auto& tr : tracks) {
        float v = tr.sample(t);
        if (tr.property == "scale")
            g.rect().scale = {restScale_.x * v, restScale_.y * v};
        else if (tr.property == "x")
            g.rect().pos.x = restPos_.x + v;
        else if (tr.property == "y")
            g.rect().pos.y = restPos_.y + v;
        else if (tr.property == "alpha") {
            if (auto* i = g.getComponent<Image>()) i->color.a = v;
            if (auto* tx = g.getComponent<Text>()) tx->color.a = v;
        } else if (auto* i = g.getComponent<Image>()) {
            if (tr.property == "r") i->color.r = v;
            if (tr.property == "g") i->color.g = v;
            if (tr.property == "b") i->color.b = v;
        }
    }
}

template <>
struct FieldTraits<AnimTrack> {
    static void read(AnimTrack& out, const json& j, LoadContext& ctx) {
        // Keep in step with the names apply and restore handle: a name missing here is refused,
        // and one known only here would animate nothing.
        static const char* known[] = {"scale", "alpha", "x", "y", "r", "g", "b"};
        if (!j.is_object() || !j.contains("property") || !j["property"].is_string() || !j.contains("keys") ||
            !j["keys"].is_array())
            ctx.fail("a track needs \"property\" and \"keys\"");
        out.property = j["property"].get<std::string>();
        bool ok = false;
        for (auto* k : known) ok = ok || out.property == k;
        if (!ok) ctx.fail("unknown animated property '" + out.property + "'");
        out.keys.clear();
        for (auto& k : j["keys"]) {
            if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
                ctx.fail("a key is [time, value]");
            out.keys.emplace_back(layoutFloat(k[0], ctx), layoutFloat(k[1], ctx));
        }
    }
    static void copy(const AnimTrack& s, AnimTrack& d, const CloneMap&) { d = s; }
};

void readJson(AudioClip& out, const json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a clip name");
    out.name = j.get<std::string>();
}

void AudioSource::play() {
    if (!clip.name.empty()) context().audio().play(clip.name, volume);
}
void AudioSource::stop() { context().audio().stopAll(); }
// Scene calls awake once per component, so playOnAwake does not sound again when the object is
// re-enabled.
void AudioSource::awake() {
    if (playOnAwake) play();
}

LUMETTO_COMPONENT(Animation) {
    f.field("tracks", &Animation::tracks)
        .field("duration", &Animation::duration)
        .field("loop", &Animation::loop)
        .field("playOnEnable", &Animation::playOnEnable);
}

LUMETTO_COMPONENT(AudioSource) {
    f.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
