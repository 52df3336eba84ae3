#pragma once

namespace engine {

class Audio;
class Engine;
class Scheduler;
struct Time;

// What the objects of a scene get from the loop that runs it (the engine), without knowing the loop.
class SceneHost {
public:
    virtual ~SceneHost() = default;
    virtual Time& time() = 0;
    virtual Scheduler& scheduler() = 0;
    virtual Audio& audio() = 0;
    // The whole engine, for the game's code.
    virtual Engine& engine() = 0;
};

}  // namespace engine
