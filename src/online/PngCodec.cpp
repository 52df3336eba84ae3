/*
 * Turns an SDL surface into PNG bytes in memory: SDL_image writes to an SDL_RWops whose callbacks
 * append to the caller's vector, reached through the stream's hidden data pointer.
 */
#include "online/PngCodec.h"

#include <SDL.h>
#include <SDL_image.h>

namespace online {

namespace {

std::vector<uint8_t>& target(SDL_RWops* c) { return *static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1); }

// An SDL_RWops that appends whatever is written to a byte vector.
SDL_RWops* vectorWriter(std::vector<uint8_t>* out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = out;
    rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(target(c).size()); };
    // The stream only appends, so a seek ignores its offset and reports the current end.
    rw->seek = [](SDL_RWops* c, Sint64, int) -> Sint64 { return Sint64(target(c).size()); };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
        const auto* b = static_cast<const uint8_t*>(p);
        target(c).insert(target(c).end(), b, b + size * n);
        return n;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

}  // namespace

std::vector<uint8_t> encodePng(SDL_Surface* surface, std::string* error) {
    std::vector<uint8_t> png;
    SDL_RWops* out = surface ? vectorWriter(&png) : nullptr;
    // The 1 hands the stream to SDL_image, whose closing of it runs the close callback and frees
    // it; png stays owned here.
    if (!out || IMG_SavePNG_RW(surface, out, 1) != 0 || png.empty()) {
        if (error) *error = std::string("cannot encode the image as PNG: ") + (surface ? IMG_GetError() : "no image");
        return {};
    }
    return png;
}

}  // namespace online
