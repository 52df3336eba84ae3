#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/app/Input.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Services.h"
#include "engine/render/Types.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Task.h"
#include "engine/timing/Ticks.h"
#include "engine/timing/Time.h"
#include "engine/ui/Dispatch.h"

struct SDL_Surface;

namespace engine {

class Backend;
class GameObject;
class HttpClient;
class Package;
class Renderer;
class Scene;
class SettingsStore;
class Component;

// Real seconds per frame: the real clock for the window, a fixed 1/60 s for tests and headless runs.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double advance() = 0;
    // The window's clock follows the wall; the manual one makes runs reproducible.
    virtual bool realTime() const { return false; }
};
class ManualClock : public Clock {
public:
    explicit ManualClock(double step = 1.0 / 60.0) : step_(step) {}
    double advance() override { return step_; }

private:
    double step_;
};
class RealClock : public Clock {
public:
    double advance() override;
    bool realTime() const override { return true; }

private:
    uint64_t last_ = 0;
};

// The data folder cannot keep a settings store: a run there would keep nothing.
struct DataFolderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Keeps a frame hook installed; the hook goes when this handle goes (or the engine does first).
class [[nodiscard]] FrameHook {
public:
    FrameHook() = default;
    FrameHook(FrameHook&& o) noexcept : list_(std::move(o.list_)), id_(std::exchange(o.id_, 0)) {}
    FrameHook& operator=(FrameHook&& o) noexcept {
        if (this != &o) {
            remove();
            list_ = std::move(o.list_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    ~FrameHook() { remove(); }
    void remove();

    struct List {
        std::vector<std::pair<uint64_t, std::function<void()>>> hooks;  // an emptied function is a removed hook
        uint64_t next = 1;
    };

private:
    friend class Engine;
    FrameHook(std::weak_ptr<List> list, uint64_t id) : list_(std::move(list)), id_(id) {}
    std::weak_ptr<List> list_;
    uint64_t id_ = 0;
};

struct EngineConfig {
    std::string packagePath;  // the app package (zip or folder)
    std::string dataPath;     // the app's private storage; empty = a store in memory
    enum class Display { None, Offscreen, Window } display = Display::Offscreen;
    int width = 540, height = 960;  // output pixels of the window or the offscreen surface
    bool drawEveryFrame = true;     // headless runs draw only frames that are captured
    bool audioDevice = false;
    std::unique_ptr<Clock> clock;        // ManualClock when null
    std::string screenshotDir;           // a PNG of each scene and each overlay when set
    std::unique_ptr<Services> services;  // desktop defaults when null
};

// The loop. It hands each scene it builds the narrow SceneContext it implements; only the program
// that runs it (and tests) hold the Engine itself.
class Engine : public SceneContext {
public:
    explicit Engine(EngineConfig cfg);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens a scene now (start-up and tests) or at the end of this frame (from game code).
    void openScene(const std::string& name);
    void requestScene(const std::string& name) override;
    // Opens a scene from layout text (tests, tools); throws LayoutError.
    void openSceneFromText(const std::string& name, const std::string& text);
    Scene* scene() const override { return scene_.get(); }
    const std::string& sceneName() const override;

    // A template by name ("CanvasToast"), added under parent (the scene root when null).
    GameObject* instantiate(const std::string& templateName, GameObject* parent = nullptr) override;
    GameObject* clone(const GameObject& original, GameObject* parent = nullptr) override;
    void destroy(GameObject* go) override;
    void destroy(Component* c) override;

    void frame();
    // Frames until quit, maxFrames frames or maxSeconds (0 = no limit), counted on the clock a pause
    // leaves running (the game clock with its time scale at 1).
    void run(uint64_t maxFrames = 0, double maxSeconds = 0);
    void runFrames(uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) frame();
    }
    void runSeconds(double s);
    bool quitRequested() const override;

    Time& time() override { return time_; }
    Scheduler& scheduler() override { return scheduler_; }
    Input& input() override { return input_; }
    SettingsStore& prefs() override { return *prefs_; }
    Package* package() const { return package_.get(); }
    HttpClient& http() override { return *http_; }
    Services& services() override { return *services_; }
    Audio& audio() override { return *audio_; }
    Renderer* renderer() const { return renderer_.get(); }
    bool hasDisplay() const override { return backend_ != nullptr; }
    int width() const override;
    int height() const;

    // Reference pixels to output pixels.
    float viewScale() const { return viewScale_; }
    std::pair<float, float> toReference(float px, float py) const;
    // A position in a window's own units (the mouse's) to output pixels.
    std::pair<float, float> windowToOutput(uint32_t windowId, float x, float y) const;

    // Runs fn with the drawn frame (RGBA surface, freed afterwards) at the end of the next frame.
    void captureScreen(std::function<void(SDL_Surface*)> fn) override;
    // Saves a PNG into the screenshot folder after `delay` seconds of game time; label names the file.
    void scheduleScreenshot(const std::string& label, double delay = 0.5);
    // A dialog calls this when it becomes visible: with a screenshot folder set, saves
    // "NNN-<carrier's name>.png" 0.3 s of game time later.
    void captureShown(const GameObject& carrier) override;
    void setTextScale(float scale) override;
    const std::vector<std::string>& screenshotsWritten() const { return screenshots_; }

    // Called at the start of every frame, after input (autoplay uses it).
    FrameHook addFrameHook(std::function<void()> fn);

    // Draws the current scene now (tests and benchmarks).
    void drawNow();

    // A picture made at run time (a downloaded image), drawn by an Image whose sprite is `name`. The
    // renderer caches by name, so a new picture takes a new name.
    void putSprite(const std::string& name, std::vector<uint8_t> encoded) override {
        memorySprites_[name] = std::move(encoded);
    }

    // Text of a resource: the layout of a scene or template, "Resources/<name>.txt".
    std::optional<std::string> readAsset(const std::string& path) const override;

private:
    void applySceneChange();
    void dispatchInput();
    void draw();
    void pollWindowEvents();
    void applySleepTimeout();
    void writePendingCaptures();
    bool screenshotDue() const;
    void replaceScene(const std::string& name);

    EngineConfig cfg_;
    Time time_;
    Scheduler scheduler_;
    Input input_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Package> package_;
    std::unique_ptr<SettingsStore> prefs_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    std::string emptyName_;
    float viewScale_ = 0.5f, viewX_ = 0, viewY_ = 0;
    PointerDispatch pointer_;
    std::vector<std::function<void(SDL_Surface*)>> captures_;
    struct PendingShot {
        std::string label;
        double at;
    };
    std::vector<PendingShot> shots_;
    std::vector<std::string> screenshots_;
    std::unordered_map<std::string, std::string> templateTexts_;
    int shotCounter_ = 0;
    std::shared_ptr<FrameHook::List> frameHooks_ = std::make_shared<FrameHook::List>();
    std::map<std::string, std::vector<uint8_t>> memorySprites_;
    bool sdlVideo_ = false;
    std::optional<int> appliedSleepTimeout_;
    bool quit_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace engine
