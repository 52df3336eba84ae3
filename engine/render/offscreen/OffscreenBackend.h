#pragma once
#include <memory>
#include <string>

#include "engine/render/sdl/Backend.h"

namespace engine {

// Draws with SDL's software renderer into a surface in memory: no video driver, no display.
class OffscreenBackend final : public Backend {
public:
    static std::unique_ptr<Backend> create(int w, int h, std::string* error);
    ~OffscreenBackend() override;

    SDL_Renderer* renderer() override { return renderer_; }
    int width() const override { return surface_->w; }
    int height() const override { return surface_->h; }
    void present() override {}
    SDL_Surface* capture() override;
    bool isHeadless() const override { return true; }

private:
    OffscreenBackend(SDL_Surface* surface, SDL_Renderer* renderer) : surface_(surface), renderer_(renderer) {}
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace engine
