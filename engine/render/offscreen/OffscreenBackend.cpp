/*
 * Makes an SDL software renderer that draws into a surface in memory. create() returns a backend
 * owning both, or null with the reason in *error if error is given; capture() returns a separate
 * copy of the pixels.
 */
#include "engine/render/offscreen/OffscreenBackend.h"

namespace engine {

std::unique_ptr<Backend> OffscreenBackend::create(int w, int h, std::string* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<Backend> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (w <= 0 || h <= 0) {
        SDL_SetError("size %d x %d", w, h);
        return fail("cannot make an offscreen frame");
    }
    // ARGB8888 is the format SDL's text and sprite textures come in: blits need no conversion.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return fail("cannot make an offscreen frame");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        // The message is built before the surface is freed, while SDL's error text is still the
        // renderer's.
        auto r = fail("cannot create a software renderer");
        SDL_FreeSurface(surface);
        return r;
    }
    return std::unique_ptr<Backend>(new OffscreenBackend(surface, renderer));
}

OffscreenBackend::~OffscreenBackend() {
    // The renderer draws into the surface, so it must go first.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

SDL_Surface* OffscreenBackend::capture() { return readPixels(renderer_, surface_->w, surface_->h); }

}  // namespace engine
