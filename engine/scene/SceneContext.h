#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class Audio;
class Component;
class GameObject;
class HttpClient;
class Input;
class Scene;
class Scheduler;
class SettingsStore;
struct Services;
struct Time;

// What the objects of a scene may use of the world around them, handed to them by their scene: the
// clocks and sequences, sound, input, the settings store, HTTP, the platform services, the scenes,
// making and destroying objects, and the picture hooks. The loop that runs the scene (the engine)
// implements it; nothing in a scene sees the loop itself.
class SceneContext {
public:
    virtual ~SceneContext() = default;

    // The loop.
    virtual Time& time() = 0;
    virtual Scheduler& scheduler() = 0;
    virtual Audio& audio() = 0;
    virtual const Input& input() = 0;
    virtual bool quitRequested() const = 0;

    // Stores and the platform.
    virtual SettingsStore& prefs() = 0;
    virtual HttpClient& http() = 0;
    virtual Services& services() = 0;
    // Text of a resource of the app package: "Resources/<name>.txt", a layout.
    virtual std::optional<std::string> readAsset(const std::string& path) const = 0;

    // Scenes: the open one, and a change at the end of this frame.
    virtual Scene* scene() const = 0;
    virtual const std::string& sceneName() const = 0;
    virtual void requestScene(const std::string& name) = 0;

    // Objects: a template by name or a copy, under parent (the scene root when null); destroys take
    // effect at the end of the frame.
    virtual GameObject* instantiate(const std::string& templateName, GameObject* parent = nullptr) = 0;
    virtual GameObject* clone(const GameObject& original, GameObject* parent = nullptr) = 0;
    virtual void destroy(GameObject* go) = 0;
    virtual void destroy(Component* c) = 0;

    // Pictures. Whether frames are drawn at all, and the output's width in pixels.
    virtual bool hasDisplay() const = 0;
    virtual int width() const = 0;
    // Runs fn with the drawn frame (RGBA, freed afterwards) at the end of the next frame.
    virtual void captureScreen(std::function<void(SDL_Surface*)> fn) = 0;
    // Every text is drawn this many times its size (the player's text size); 1 is the layouts' own.
    virtual void setTextScale(float scale) = 0;
    // A dialog calls this when it becomes visible (a screenshot of it when a folder is set).
    virtual void captureShown(const GameObject& carrier) = 0;
    // A picture made at run time, drawn by an Image whose sprite is `name`; a new picture takes a new name.
    virtual void putSprite(const std::string& name, std::vector<uint8_t> encoded) = 0;
};

// The context of the innermost running loop, null when none runs. A scene's objects are handed theirs;
// this is for code with no object to be handed one (the game reads it in one place, for its static classes).
SceneContext* runningContext();

}  // namespace engine
