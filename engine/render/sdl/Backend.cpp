#include "engine/render/sdl/Backend.h"

#include <SDL_image.h>

namespace engine {

Backend::~Backend() = default;

SDL_Surface* readPixels(SDL_Renderer* r, int w, int h) {
    if (!r || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool savePng(SDL_Surface* surface, const std::string& path, std::string* err) {
    if (!surface) {
        if (err) *err = "no picture to save";
        return false;
    }
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        if (err) *err = path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine
