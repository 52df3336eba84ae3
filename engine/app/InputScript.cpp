/*
 * Plays back a timed list of taps and keys. The steps are sorted once; a frame hook then walks
 * them with a single index and injects each step that has come due into the engine's input queues.
 * Tap targets are looked up when their step falls due, not when the script is built.
 */
#include "engine/app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Dispatch.h"

namespace engine {

std::optional<Key> keyFromName(const std::string& name) {
    if (name == "Escape") return Key::Escape;
    if (name == "1") return Key::Digit1;
    if (name == "2") return Key::Digit2;
    if (name == "Left") return Key::Left;
    if (name == "Right") return Key::Right;
    return std::nullopt;
}

InputScript::InputScript(Engine& engine, std::vector<Step> steps) : engine_(engine), steps_(std::move(steps)) {
    // Stable, so steps with the same time run in the order given.
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    hook_ = engine_.addFrameHook([this] { onFrame(); });
}

bool InputScript::parse(const std::string& text, std::string& name, double& at) {
    const size_t sep = text.rfind('@');
    if (sep == std::string::npos || sep == 0 || sep + 1 >= text.size()) return false;
    name = text.substr(0, sep);
    const std::string t = text.substr(sep + 1);
    char* end = nullptr;
    at = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && std::isfinite(at) && at >= 0;
}

void InputScript::onFrame() {
    while (next_ < steps_.size() && engine_.time().reachedUnscaled(steps_[next_].at)) {
        const Step& s = steps_[next_++];
        if (s.path.empty()) {
            engine_.input().injectKey(s.key);
            continue;
        }
        // next_ has already moved on, so a tap without a target is logged and dropped, not
        // retried.
        GameObject* target = engine_.scene() ? topmostActive(*engine_.scene(), s.path) : nullptr;
        if (!target) {
            log::warn("press: no active object " + s.path);
            continue;
        }
        const RectF r = target->worldRect();
        engine_.input().injectTap(r.x + r.w / 2, r.y + r.h / 2);
    }
}

}  // namespace engine
