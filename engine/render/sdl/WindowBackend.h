#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/render/sdl/Backend.h"

namespace engine {

// A resizable desktop window. It draws with what costs least on the machine: the GL renderer on a
// real GPU; where the only GL is a software rasteriser (or there is no GL), SDL's software renderer
// straight into the window's surface, sending the X server only the rectangles that changed.
// LUMETTO_RENDERER=software or =gl forces either.
class WindowBackend final : public Backend {
public:
    // nullptr, with SDL's reason in *error, when there is no display. A size of 0 x 0 fits the screen.
    static std::unique_ptr<Backend> create(const std::string& title, int w, int h, std::string* error);
    // "software" or "gl": what the environment asks for, else what the machine has.
    static std::string chooseRenderer();
    // A portrait 9:16 window for a screen area of usableW x usableH: 540 x 960 where that fits with
    // room for the window's frame, else the largest that does.
    static std::pair<int, int> fitToScreen(int usableW, int usableH);
    ~WindowBackend() override;

    SDL_Renderer* renderer() override { return renderer_; }
    int width() const override;
    int height() const override;
    void present() override;
    void present(const std::vector<SDL_Rect>& changed) override;
    bool keepsPixels() const override { return software_; }
    SDL_Surface* capture() override;
    bool isHeadless() const override { return false; }
    void toggleFullscreen() override;
    SDL_Window* window() const { return window_; }

private:
    WindowBackend(SDL_Window* window, SDL_Renderer* renderer, bool software)
        : window_(window), renderer_(renderer), software_(software) {}
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool software_;
};

}  // namespace engine
