#pragma once
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/Input.h"

namespace engine {

class Engine;

// Taps and keys at set moments of game time, through the normal input path: driven runs for tests,
// bug reports and demos (the player's --press and --key).
class InputScript {
public:
    struct Step {
        double at = 0;     // seconds of game time after the start
        std::string path;  // a tap on the active object whose path ends with this, when not empty
        Key key = Key::Escape;
    };

    InputScript(Engine& engine, std::vector<Step> steps);
    bool finished() const { return next_ >= steps_.size(); }

    // "ButtonMode1@1.5" or "Escape@2" into its two halves; false when malformed.
    static bool parse(const std::string& text, std::string& name, double& at);

private:
    void onFrame();

    Engine& engine_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    FrameHook hook_;
};

}  // namespace engine
