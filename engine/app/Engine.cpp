/*
 * Runs a game as a repeated frame: it advances the clocks, takes input, updates the scene's
 * components, polls network and services, steps the scheduler, draws, and last applies any scene
 * change that was asked for. The constructor builds the services, package, settings, audio and
 * optional display, and the destructor takes them down in an order that respects who uses whom.
 * Window events are queued in the input object first and handed to the scene by a separate step.
 * Layout text from the package becomes scenes and templates, and captures are taken from the drawn
 * frame before it is presented.
 */
#include "engine/app/Engine.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Signals.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Package.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/offscreen/OffscreenBackend.h"
#include "engine/render/sdl/Backend.h"
#include "engine/render/sdl/Renderer.h"
#include "engine/render/sdl/WindowBackend.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Dispatch.h"
#include "engine/ui/Graphics.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebHost.h"
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {
// The engine built last and still alive in the normal nested case. Each engine remembers the one
// before it in previous_, and its destructor puts that one back.
Engine* g_engine = nullptr;
}  // namespace

// The first call has no earlier reading to subtract, so it reports a nominal 1/60 s. Later calls
// measure from the previous call. After a 2 s stall the result is 1/3 s and the rest is dropped,
// because last_ has already moved to now.
double RealClock::advance() {
    uint64_t now = SDL_GetPerformanceCounter();
    if (last_ == 0) {
        last_ = now;
        return 1.0 / 60.0;
    }
    double dt = double(now - last_) / double(SDL_GetPerformanceFrequency());
    last_ = now;
    return std::min(dt, 1.0 / 3.0);  // a long stall must not become a burst of fixed steps
}

Engine::Engine(EngineConfig cfg) : cfg_(std::move(cfg)), previous_(g_engine) {
    g_engine = this;
    // LUMETTO_TRACE_INPUT=1 logs every press with the object it reached (smoke tests, debugging).
    pointer_.trace = std::getenv("LUMETTO_TRACE_INPUT") != nullptr;
    // What the config leaves null is replaced here, so the rest of the engine can use the clock
    // and services without checking for null.
    clock_ = cfg_.clock ? std::move(cfg_.clock) : std::make_unique<ManualClock>();
    services_ = cfg_.services ? std::move(cfg_.services) : std::make_unique<Services>();
    // Hands out a pointer into time_, which is declared before services_ and so is destroyed after
    // it. Keep that member order. The two paths below are filled in only where the caller's
    // services left them empty.
    services_->countFramesWith(&time_.frameCount);
    if (services_->dataPath.empty()) services_->dataPath = cfg_.dataPath;
    if (services_->packagePath.empty()) services_->packagePath = cfg_.packagePath;

    std::string err;
    // A package that fails to open is logged and the run goes on with package_ null, so readAsset
    // then finds nothing. A data folder that cannot hold the settings, below, ends construction
    // with an exception instead.
    if (!cfg_.packagePath.empty()) {
        if (auto opened = Package::open(cfg_.packagePath))
            package_ = std::make_unique<Package>(std::move(*opened));
        else
            log::error("package: cannot open " + cfg_.packagePath + ": " + opened.error());
    }

    if (!cfg_.dataPath.empty()) {
        std::error_code ec;
        fs::create_directories(cfg_.dataPath, ec);
        // A store in memory would show a first start and keep nothing the player earns, while the
        // first-run actions ran on the real folder: no run without a store on disk.
        auto opened = SettingsStore::openOrRecover((fs::path(cfg_.dataPath) / "prefs.db").string());
        if (!opened)
            throw DataFolderError("cannot keep the settings in the data folder " + cfg_.dataPath + ": " +
                                  opened.error());
        prefs_ = std::move(*opened);
    } else {
        prefs_ = SettingsStore::inMemory();
    }

    http_ = std::make_unique<HttpClient>(cfg_.packagePath);
    audio_ = std::make_unique<Audio>(package_.get(), cfg_.audioDevice);

    if (cfg_.display != EngineConfig::Display::None) {
        if (cfg_.display == EngineConfig::Display::Window) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
                // Records that the SDL subsystems were started here, so the destructor knows to
                // make the matching SDL_QuitSubSystem call. It also turns on event polling and the
                // screen saver handling.
                sdlVideo_ = true;
                backend_ = WindowBackend::create(services_->identity.productName, cfg_.width, cfg_.height, &err);
            } else {
                err = SDL_GetError();
            }
            if (!backend_) throw std::runtime_error("cannot open a window: " + err);
#if defined(__SANITIZE_ADDRESS__)
            // The leak check runs after SDL has unloaded the GL driver, whose blocks then have no
            // module left to name them by; kept loaded, tests/lsan.supp can name it.
            for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
                dlopen(lib, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
        } else {
            backend_ = OffscreenBackend::create(cfg_.width, cfg_.height, &err);
            if (!backend_) throw std::runtime_error("cannot create the offscreen surface: " + err);
        }
        const Package* pkg = package_.get();
        // The renderer asks this function for pictures by name. Sprites added at run time are
        // looked up first, so they win over a package entry with the same name. It holds this and
        // a raw package pointer, so the renderer has to go before both memorySprites_ and package_
        // do.
        renderer_ = std::make_unique<Renderer>(backend_->renderer(), [this, pkg](const std::string& name) {
            if (auto it = memorySprites_.find(name); it != memorySprites_.end())
                return std::optional<std::vector<uint8_t>>(it->second);
            return pkg ? pkg->read(name) : std::nullopt;
        });
        if (!cfg_.dataPath.empty()) renderer_->setRasterCache((fs::path(cfg_.dataPath) / "raster-cache").string());
        int w = backend_->width(), h = backend_->height();
        // Fits the 1080 by 1920 reference area whole into the output and centres it. An output of
        // 1080 by 2400 gives min(1, 1.25) = 1, so viewX_ is 0 and viewY_ is (2400 - 1920) / 2 =
        // 240, leaving a bar above and below.
        viewScale_ = std::min(w / 1080.f, h / 1920.f);
        viewX_ = (w - 1080.f * viewScale_) / 2;
        viewY_ = (h - 1920.f * viewScale_) / 2;
        renderer_->setView(viewScale_, viewX_, viewY_);
        renderer_->setRetained(backend_->keepsPixels());
    }
}

Engine::~Engine() {
    // The scene goes first, while the scheduler, renderer, audio and settings its components may
    // reach through the context still exist. The renderer was made on the backend's SDL renderer,
    // so it goes before the backend, and SDL's video is shut down only after both.
    scene_.reset();
    scheduler_.killAll();
    renderer_.reset();
    backend_.reset();
    audio_.reset();
    http_.reset();
    prefs_.reset();
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // An engine that is not the current one leaves the global alone, so destroying it does not
    // displace the one now running.
    if (g_engine == this) g_engine = previous_;
}

// Null when no engine exists, so callers have to allow for that.
SceneContext* runningContext() { return g_engine; }

int Engine::width() const { return backend_ ? backend_->width() : cfg_.width; }
int Engine::height() const { return backend_ ? backend_->height() : cfg_.height; }

// The mouse comes in window units, the view is in output pixels: more of them on a high-density
// screen (a phone's browser at ratio 3).
std::pair<float, float> Engine::windowToOutput(uint32_t windowId, float x, float y) const {
    // With no backend, an unknown window or an empty window size there is no ratio to apply, and
    // the point comes back unchanged. In a 360 by 640 window with a 1080 by 1920 output, a click
    // at (180, 320) becomes (540, 960).
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int ww = 0, wh = 0;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    if (!backend_ || ww <= 0 || wh <= 0) return {x, y};
    return {x * float(backend_->width()) / float(ww), y * float(backend_->height()) / float(wh)};
}

// The inverse of the view given to the renderer. With scale 1 and viewY_ 240, output point (540,
// 1200) becomes (540, 960). Points in the bars are not clamped, so they fall below 0 or beyond the
// reference size.
std::pair<float, float> Engine::toReference(float px, float py) const {
    return {(px - viewX_) / viewScale_, (py - viewY_) / viewScale_};
}

const std::string& Engine::sceneName() const { return scene_ ? scene_->name() : emptyName_; }

std::optional<std::string> Engine::readAsset(const std::string& path) const {
    if (!package_) return std::nullopt;
    return package_->readText("assets/" + path);
}

void Engine::openScene(const std::string& name) {
    const std::string file = "assets/scenes/" + name + ".json";
    // Built before the current scene goes, so that a missing or broken layout leaves the player where it was.
    auto text = readAsset("scenes/" + name + ".json");
    const std::string staying = scene_ ? "; staying on '" + scene_->name() + "'" : std::string();
    if (!text) {
        log::error("scene: no layout '" + file + "' in the package" + staying);
        return;
    }
    layout::BuiltScene built;
    try {
        built = layout::buildScene(file, *text);
    } catch (const std::exception& e) {
        log::error(std::string("scene: ") + e.what() + staying);
        return;
    }
    replaceScene(name);
    layout::addToScene(*scene_, std::move(built));
    if (!cfg_.screenshotDir.empty()) scheduleScreenshot(name);
}

// A layout error is thrown to the caller from buildScene, before replaceScene runs, so the current
// scene survives it. Unlike openScene, this schedules no screenshot.
void Engine::openSceneFromText(const std::string& name, const std::string& text) {
    layout::BuiltScene built = layout::buildScene(name + ".json", text);
    replaceScene(name);
    layout::addToScene(*scene_, std::move(built));
}

// The old scene is still what scene() returns while teardown runs, so its closing hooks can reach
// it. The pointer state is reset as well, so that a press begun in the old scene is not carried
// into the new one.
void Engine::replaceScene(const std::string& name) {
    if (scene_) {
        // The old scene's components get onDisable, then onDestroy; its sequences end.
        scene_->teardown();
        scene_.reset();
    }
    pointer_.reset();
    scene_ = std::make_unique<Scene>(*this, name);
    if (renderer_) renderer_->releaseCaches();  // a new scene repaints everything, keeping nothing of the old
}

// Only notes the name, because the caller may be a component of the scene to be replaced. A second
// request in the same frame overwrites the first.
void Engine::requestScene(const std::string& name) { pendingScene_ = name; }

GameObject* Engine::instantiate(const std::string& templateName, GameObject* parent) {
    if (!scene_) return nullptr;
    std::string file = "templates/" + templateName + ".json";
    // Read once: the package does not change while the game runs, and coins are made by the dozen.
    auto it = templateTexts_.find(file);
    // Only a successful read is stored. A missing template is looked up and logged again on each
    // call.
    if (it == templateTexts_.end()) {
        auto read = readAsset(file);
        if (!read) {
            log::error("template: no layout 'assets/" + file + "' in the package");
            return nullptr;
        }
        it = templateTexts_.emplace(file, std::move(*read)).first;
    }
    // Points at the stored text instead of keeping the iterator: if the map grows while the layout
    // is being built, a rehash invalidates iterators but leaves the elements where they are.
    const std::string* text = &it->second;
    try {
        GameObject* g = layout::instantiate(*scene_, "assets/" + file, *text, parent);
        // Overlays (a template with its own canvas: toasts, dialogs, screens) get a screenshot.
        if (!cfg_.screenshotDir.empty() && g->getComponent<Canvas>()) scheduleScreenshot(templateName, 0.3);
        return g;
    } catch (const std::exception& e) {
        log::error(std::string("template: ") + e.what());
        return nullptr;
    }
}

GameObject* Engine::clone(const GameObject& original, GameObject* parent) {
    return scene_ ? layout::clone(*scene_, original, parent) : nullptr;
}

// Goes through the object's own scene, not the current one. Null, or an object that belongs to no
// scene, is ignored.
void Engine::destroy(GameObject* go) {
    if (go && go->scene()) go->scene()->destroy(go);
}
void Engine::destroy(Component* c) {
    if (c && c->owner_ && c->owner_->scene()) c->owner_->scene()->destroy(c);
}

bool Engine::quitRequested() const { return quit_ || services_->quitRequested || signals::quitRequested(); }

void Engine::pollWindowEvents() {
    if (!sdlVideo_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && e.key.keysym.sym == SDLK_F11 && backend_) backend_->toggleFullscreen();
                // A held key counts once, on its first event. This break leaves the event switch,
                // and the polling loop goes on.
                if (e.key.repeat) break;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK:
                        input_.injectKey(Key::Escape);
                        break;
                    case SDLK_1:
                    case SDLK_KP_1:
                        input_.injectKey(Key::Digit1);
                        break;
                    case SDLK_2:
                    case SDLK_KP_2:
                        input_.injectKey(Key::Digit2);
                        break;
                    case SDLK_LEFT:
                        input_.injectKey(Key::Left);
                        break;
                    case SDLK_RIGHT:
                        input_.injectKey(Key::Right);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    // Two conversions in order: window units to output pixels, then output pixels
                    // to reference pixels. Skipping the first would misplace clicks wherever the
                    // two sizes differ.
                    auto [px, py] = windowToOutput(e.button.windowID, float(e.button.x), float(e.button.y));
                    auto [x, y] = toReference(px, py);
                    input_.injectPointer(e.type == SDL_MOUSEBUTTONDOWN, x, y);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                input_.injectBackground();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input_.hadFocus_ = true;
                // A focus loss counts as going to the background only once the window has had
                // focus, so a window that starts without it does not report one. Minimizing or
                // hiding counts either way.
                if ((e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input_.hadFocus_) ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    input_.injectBackground();
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED && renderer_) renderer_->invalidate();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && backend_ && renderer_) {
                    // Same fit as in the constructor, and the two must agree, since toReference
                    // uses these values to map clicks onto what is drawn.
                    int w = backend_->width(), h = backend_->height();
                    viewScale_ = std::min(w / 1080.f, h / 1920.f);
                    viewX_ = (w - 1080.f * viewScale_) / 2;
                    viewY_ = (h - 1920.f * viewScale_) / 2;
                    renderer_->setView(viewScale_, viewX_, viewY_);
                }
                break;
            default:
                break;
        }
    }
}

void Engine::dispatchInput() {
    // Keys and the background flag last exactly one dispatch: both are replaced here from what was
    // queued since the last one.
    input_.keysDown_.clear();
    input_.backgrounded_ = std::exchange(input_.pendingBackground_, false);
    while (!input_.pendingKeys_.empty()) {
        input_.keysDown_.insert(input_.pendingKeys_.front());
        input_.pendingKeys_.pop_front();
    }
    // Without a scene the pointer events stay queued. A press and release polled together are
    // delivered on two successive frames, so components get an update between them.
    if (input_.pendingPointers_.empty() || !scene_) return;
    // One pointer event per frame, as a finger would deliver them.
    PointerInput p = input_.pendingPointers_.front();
    input_.pendingPointers_.pop_front();
    if (p.down)
        pointer_.press(*scene_, p.x, p.y);
    else
        pointer_.release(p.x, p.y);
}

void Engine::frame() {
    const double dt = clock_->advance();
    // The unscaled clock takes the whole step and the game clock the scaled one: at timeScale 0.5
    // a 1/60 s step adds about 1/120 s of game time. The values in seconds are derived from the
    // tick totals, so they cannot drift away from them.
    const Ticks realStep = toTicks(dt), gameStep = toTicks(dt * time_.timeScale);
    time_.unscaledTicks += realStep;
    time_.ticks += gameStep;
    time_.unscaledDeltaTime = toSeconds(realStep);
    time_.unscaledTime = toSeconds(time_.unscaledTicks);
    time_.deltaTime = toSeconds(gameStep);
    time_.time = toSeconds(time_.ticks);
    ++time_.frameCount;
    scheduler_.setClock(time_.ticks, time_.frameCount);

    pollWindowEvents();
    dispatchInput();
    {
        // Index loop: a hook may add another (it runs from the next frame) or remove any.
        auto& hooks = frameHooks_->hooks;
        // The count is taken before the loop, which leaves hooks added meanwhile for the next
        // frame. Each function is copied before its call, so it survives removing itself or the
        // vector reallocating. Emptied entries are erased only after the loop, because erasing
        // earlier would shift the indices.
        const size_t n = hooks.size();
        for (size_t i = 0; i < n; ++i)
            if (auto fn = hooks[i].second) fn();
        std::erase_if(hooks, [](const auto& h) { return !h.second; });
    }

    if (scene_) {
        // A copy of the list, so a component created by another's start() waits for the next
        // frame. Until its own start() has run, the started_ checks below also keep it out of
        // fixedUpdate and update.
        auto live = scene_->liveComponents();
        for (Component* c : live)
            if (!c->started_ && c->isActiveAndEnabled()) {
                c->started_ = true;
                c->start();
            }
        double frameDelta = time_.deltaTime;
        // At least one tick, because a step of zero would never move fixedTime forward and the
        // loop below would not end.
        const Ticks fixedStep = std::max<Ticks>(1, toTicks(time_.fixedDeltaTime));
        // Catches up in whole fixed steps, perhaps none: with fixedDeltaTime at 0.02, a frame of
        // 1/3 s runs about 16. During them deltaTime holds the fixed step, and the frame's own
        // value is put back before update().
        while (waitPassed(toTicks(time_.fixedTime), fixedStep, time_.ticks)) {
            time_.fixedTime = toSeconds(toTicks(time_.fixedTime) + fixedStep);
            time_.deltaTime = time_.fixedDeltaTime;
            for (Component* c : scene_->liveComponents())
                if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
        }
        time_.deltaTime = frameDelta;
        for (Component* c : scene_->liveComponents())
            if (c->started_ && c->isActiveAndEnabled()) c->update();
    }
    // Headless on the manual clock, a frame waits for the answers in flight: the same run gives the same frames.
    if (!clock_->realTime()) http_->settle();
    http_->poll();
    if (GameServices* gs = services_->gameServices()) gs->poll();
    scheduler_.step();

    // With drawEveryFrame off, a frame is drawn only when a capture waits or a screenshot is due.
    // Captures are written before present, since SDL does not promise the back buffer's contents
    // after it.
    if (renderer_ && (cfg_.drawEveryFrame || !captures_.empty() || screenshotDue())) {
        draw();
        writePendingCaptures();
        backend_->present(renderer_->damage());
    }
    // The sound device takes tens of milliseconds to open: after the first frame is on screen.
    if (time_.frameCount == 1) audio_->openDevice();
    if (scene_) scene_->flushDestroyed();
    applySleepTimeout();
    applySceneChange();
}

// appliedSleepTimeout_ starts empty and so equals no value, which makes the first frame with a
// window apply the setting. After that SDL is called only when the setting changes.
void Engine::applySleepTimeout() {
    // The desktop's form of keeping the screen on: its screen saver stays off while the game asks never to sleep.
    if (!sdlVideo_ || appliedSleepTimeout_ == services_->sleepTimeout) return;
    appliedSleepTimeout_ = services_->sleepTimeout;
    if (services_->sleepTimeout == kSleepNever)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// Runs at the end of the frame, when no component of the old scene is being updated. The pending
// name is cleared before the scene opens, so a request made while it opens is kept for the next
// frame.
void Engine::applySceneChange() {
    if (pendingScene_.empty()) return;
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    openScene(name);
}

void Engine::run(uint64_t maxFrames, double maxSeconds) {
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: one frame per animation frame, nothing blocks its thread.
    (void)maxFrames;
    (void)maxSeconds;
    web::runOnAnimationFrames(*this);
#else
    // Limits count from this call, not from the engine's start. They are checked after each frame,
    // so at least one frame runs unless a quit was already requested.
    uint64_t start = time_.frameCount;
    // Counted on the clock a pause leaves running, so a paused game still ends the run.
    const Ticks t0 = time_.unscaledTicks;
    const bool real = clock_->realTime();
    while (!quitRequested()) {
        uint64_t began = real ? SDL_GetTicks64() : 0;
        frame();
        if (maxFrames && time_.frameCount - start >= maxFrames) break;
        if (maxSeconds > 0 && time_.passedUnscaled(t0, maxSeconds)) break;
        if (real) {
            uint64_t spent = SDL_GetTicks64() - began;
            // Paces the real clock to about 16 ms a frame: one that took 5 ms sleeps 11, one that
            // took 16 or more does not sleep. The manual clock runs without waiting.
            if (spent < 16) SDL_Delay(uint32_t(16 - spent));
        }
    }
#endif
}

void Engine::runSeconds(double s) {
    const Ticks t0 = time_.unscaledTicks;
    while (!time_.passedUnscaled(t0, s)) frame();
}

// Recorded, then painted where it differs from the last frame painted.
void Engine::draw() {
    renderer_->beginFrame(Color{0, 0, 0, 1});
    if (scene_) drawScene(*scene_, *renderer_);
    renderer_->endFrame();
}

void Engine::drawNow() {
    if (!renderer_) return;
    draw();
    backend_->present(renderer_->damage());
}

void Engine::captureScreen(std::function<void(SDL_Surface*)> fn) { captures_.push_back(std::move(fn)); }

void Engine::scheduleScreenshot(const std::string& label, double delay) {
    if (cfg_.screenshotDir.empty() || !backend_) return;
    shots_.push_back({label, time_.unscaledTime + delay});
}

// Empties the function and leaves the entry for frame() to erase, so a hook can be removed while
// the hooks are running. If the engine has gone, the weak pointer no longer locks and there is
// nothing to do.
void FrameHook::remove() {
    auto list = list_.lock();
    list_.reset();
    if (!list || !id_) return;
    for (auto& h : list->hooks)
        if (h.first == id_) h.second = nullptr;
    id_ = 0;
}

FrameHook Engine::addFrameHook(std::function<void()> fn) {
    const uint64_t id = frameHooks_->next++;
    frameHooks_->hooks.emplace_back(id, std::move(fn));
    return FrameHook(frameHooks_, id);
}

void Engine::captureShown(const GameObject& carrier) { scheduleScreenshot(carrier.name(), 0.3); }

void Engine::setTextScale(float scale) {
    if (renderer_) renderer_->setTextScale(scale);
}

bool Engine::screenshotDue() const {
    return std::any_of(shots_.begin(), shots_.end(), [&](const PendingShot& s) { return time_.reachedUnscaled(s.at); });
}

void Engine::writePendingCaptures() {
    if (captures_.empty() && !screenshotDue()) return;
    // The surface belongs to this method and is freed at its end, so callbacks must copy what they
    // want to keep. If the capture fails, waiting callbacks are dropped without being called,
    // while due screenshots stay listed and are tried again next frame.
    SDL_Surface* surf = backend_->capture();
    if (!surf) {
        log::error(std::string("screen capture failed: ") + SDL_GetError());
        captures_.clear();
        return;
    }
    // Moved out before the calls, so a callback that asks for another capture adds it to the
    // emptied list, to be served by the next frame.
    auto caps = std::move(captures_);
    captures_.clear();
    for (auto& c : caps) c(surf);
    std::vector<PendingShot> later;
    // Shots due in the same frame show the same picture: it is encoded once.
    std::vector<uint8_t> png;
    std::string encodeError;
    bool encoded = false;
    for (auto& s : shots_) {
        if (!time_.reachedUnscaled(s.at)) {
            later.push_back(s);
            continue;
        }
        std::error_code ec;
        fs::create_directories(cfg_.screenshotDir, ec);
        char num[16];
        // The number rises for each due shot, even one that then fails to be written, so names
        // stay distinct within a run. A first shot labelled Menu becomes 001-Menu.png.
        std::snprintf(num, sizeof num, "%03d-", ++shotCounter_);
        std::string path = (fs::path(cfg_.screenshotDir) / (num + s.label + ".png")).string();
        if (!encoded) {
            // Set before the attempt, so a failed encoding is not repeated. The other shots due in
            // this frame find png empty and log the same error.
            encoded = true;
            if (!encodePng(surf, png, &encodeError)) png.clear();
        }
        std::string err;
        if (png.empty())
            log::error("screenshot: " + path + ": " + encodeError);
        else if (writePng(png, path, &err))
            screenshots_.push_back(path);
        else
            log::error("screenshot: " + err);  // err names the file
    }
    shots_ = std::move(later);
    SDL_FreeSurface(surf);
}

}  // namespace engine
