#include "engine/render/sdl/Backend.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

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

// Written with libpng at its fastest compression and no row filter: the picture is the same, the
// file a little larger, and a screenshot no longer costs more than the frame it shows. On the game's
// flat-coloured screens the unfiltered rows deflate both faster and smaller than filtered ones.
bool savePng(SDL_Surface* surface, const std::string& path, std::string* err) {
    auto fail = [&](const std::string& why) {
        if (err) *err = path + ": " + why;
        return false;
    };
    if (!surface) {
        if (err) *err = "no picture to save";
        return false;
    }
    // A picture without alpha is saved without it.
    const bool alpha = surface->format->Amask != 0;
    const Uint32 format = alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> converted(
        surface->format->format == format ? nullptr : SDL_ConvertSurfaceFormat(surface, format, 0), SDL_FreeSurface);
    SDL_Surface* src = converted ? converted.get() : surface;
    if (src->format->format != format) return fail(std::string("cannot convert: ") + SDL_GetError());
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return fail("cannot open for writing");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return fail("cannot start libpng");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return fail("cannot write the PNG");
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(src->w), static_cast<png_uint_32>(src->h), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    std::vector<png_bytep> rows(static_cast<size_t>(src->h));
    for (int y = 0; y < src->h; ++y) rows[size_t(y)] = static_cast<png_bytep>(src->pixels) + y * src->pitch;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.get()) != 0) return fail("cannot write the PNG");
    return true;
}

}  // namespace engine
