#include "engine/render/sdl/WindowBackend.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Device nodes a GPU driver opens; without any, GL can only be a software rasteriser.
bool hasGpuDevice() {
    std::error_code ec;
    for (const char* dir : {"/dev/dri"})
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().filename().string().rfind("renderD", 0) == 0 ||
                e.path().filename().string().rfind("card", 0) == 0)
                return true;
    return std::filesystem::exists("/dev/nvidia0", ec);
}

// Searches for substrings, since drivers add details such as versions around these names. A null
// name counts as software, so a GL that cannot be identified is given up.
bool isSoftwareGl(const char* name) {
    if (!name) return true;
    for (const char* s : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader", "lavapipe"})
        if (std::strstr(name, s)) return true;
    return false;
}

}  // namespace

std::string WindowBackend::chooseRenderer() {
    if (const char* forced = std::getenv("LUMETTO_RENDERER")) {
        if (std::strcmp(forced, "software") == 0 || std::strcmp(forced, "gl") == 0) return forced;
        log::warn(std::string("LUMETTO_RENDERER=") + forced + " is neither software nor gl: ignored");
    }
#ifdef __EMSCRIPTEN__
    // In the browser WebGL fills the canvas at the device pixel ratio; SDL's software framebuffer
    // fills only its CSS size. A software WebGL is still the faster of the two.
    return "gl";
#endif
    return hasGpuDevice() ? "gl" : "software";
}

std::unique_ptr<Backend> WindowBackend::create(const std::string& title, int w, int h, std::string* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<Backend> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start video");
    // Without a display SDL falls back to a driver whose windows nobody sees; only take it when asked to.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strstr(asked, driver))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = std::string("no display (SDL found only its ") + driver + " video driver)";
        return nullptr;
    }
    if (w <= 0 || h <= 0) {
        SDL_Rect usable{0, 0, 540, 960};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        std::tie(w, h) = fitToScreen(usable.w, usable.h);
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        auto r = fail("cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return r;
    }
    const std::string choice = chooseRenderer();
    const bool forced = std::getenv("LUMETTO_RENDERER") != nullptr;
    SDL_Renderer* renderer = nullptr;
    if (choice == "gl") {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info{};
#ifdef __EMSCRIPTEN__
        const bool checkGpu = false;
        (void)forced;
#else
        const bool checkGpu = !forced;
#endif
        if (renderer && checkGpu && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
            std::strncmp(info.name, "opengl", 6) == 0) {
            // A GPU device does not promise a GPU behind this display (Xvfb, a remote X server).
            using GetString = const GLubyte*(APIENTRY*)(GLenum);
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const char* gl = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
            if (isSoftwareGl(gl)) {
                SDL_DestroyRenderer(renderer);
                renderer = nullptr;
            }
        }
    }
    bool software = false;
    if (!renderer) {
        // Otherwise SDL backs the software window with OpenGL anyway, for no gain.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        software = renderer != nullptr;
    }
    if (!renderer) {
        auto r = fail("cannot create a renderer");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return r;
    }
    return std::unique_ptr<Backend>(new WindowBackend(window, renderer, software));
}

std::pair<int, int> WindowBackend::fitToScreen(int usableW, int usableH) {
    constexpr int kFrame = 48;  // title bar and borders
    // The lower limits, 90 x 160, are themselves 9:16 and keep the result positive on a tiny or
    // misreported screen.
    const int availW = std::max(usableW, 90), availH = std::max(usableH - kFrame, 160);
    if (availW >= 540 && availH >= 960) return {540, 960};
    // The tighter side decides. For 1366 x 720, 672 of height remain and the result is 378 x 672;
    // for 400 x 900, width limits the height to 711 and the result is 399 x 711. Integer division
    // rounds down, so the window never exceeds the area.
    int h = std::min(availH, availW * 16 / 9);
    return {h * 9 / 16, h};
}

void WindowBackend::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

WindowBackend::~WindowBackend() {
    // The renderer draws into the window, so it goes first, and the subsystem both depend on goes
    // last.
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int WindowBackend::width() const {
    int w = 0, h = 0;
    // Asks the renderer rather than the window: on a high-DPI display the output has more pixels
    // than the window has units.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int WindowBackend::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void WindowBackend::present() { SDL_RenderPresent(renderer_); }

void WindowBackend::present(const std::vector<SDL_Rect>& changed) {
    // An accelerated frame is swapped as a whole, so the list matters only in software mode, where
    // an empty one leaves the display as it is.
    if (!software_) return present();
    if (changed.empty()) return;
    // The window surface is the frame: only the changed rectangles go to the display.
    SDL_RenderFlush(renderer_);
    // SDL may queue draw calls; without the flush before this copy, the surface could lack the
    // latest drawing.
    SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
}

SDL_Surface* WindowBackend::capture() { return readPixels(renderer_, width(), height()); }

}  // namespace engine
