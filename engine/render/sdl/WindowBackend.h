#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/render/sdl/Backend.h"

namespace engine {

// A resizable desktop window with an accelerated renderer, or a software one where there is none.
class WindowBackend final : public Backend {
public:
    // nullptr, with SDL's reason in *error, when there is no display. A size of 0 x 0 fits the screen.
    static std::unique_ptr<Backend> create(const std::string& title, int w, int h, std::string* error);
    // A portrait 9:16 window for a screen area of usableW x usableH: 540 x 960 where that fits with
    // room for the window's frame, else the largest that does.
    static std::pair<int, int> fitToScreen(int usableW, int usableH);
    ~WindowBackend() override;

    SDL_Renderer* renderer() override { return renderer_; }
    int width() const override;
    int height() const override;
    void present() override;
    SDL_Surface* capture() override;
    bool isHeadless() const override { return false; }
    void toggleFullscreen() override;
    SDL_Window* window() const { return window_; }

private:
    WindowBackend(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    SDL_Window* window_;
    SDL_Renderer* renderer_;
};

}  // namespace engine
