#include "engine/render/sdl/Backend.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <new>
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

namespace {
void appendToVector(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool full = false;
    try {
        out->insert(out->end(), data, data + n);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    // No exception may cross libpng, and its error jumps out: not from inside the handler.
    if (full) png_error(png, "out of memory");
}
void flushNothing(png_structp) {}
}  // namespace

// libpng's part of encodePng, apart so that nothing with a destructor lives in the frame its
// error handler jumps back to.
static bool writePngRows(std::vector<png_bytep>& rows, int width, bool alpha, std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToVector, flushNothing);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(rows.size()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Written with libpng at its fastest compression and no row filter: the picture is the same, the
// file a little larger, and a screenshot no longer costs more than the frame it shows. On the game's
// flat-coloured screens the unfiltered rows deflate both faster and smaller than filtered ones.
bool encodePng(SDL_Surface* surface, std::vector<uint8_t>& out, std::string* err) {
    auto fail = [&](const std::string& why) {
        if (err) *err = why;
        return false;
    };
    out.clear();
    if (!surface) return fail("no picture to save");
    // A picture without alpha is saved without it.
    const bool alpha = surface->format->Amask != 0;
    const Uint32 format = alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> converted(
        surface->format->format == format ? nullptr : SDL_ConvertSurfaceFormat(surface, format, 0), SDL_FreeSurface);
    SDL_Surface* src = converted ? converted.get() : surface;
    if (src->format->format != format) return fail(std::string("cannot convert: ") + SDL_GetError());
    // Everything with a destructor is made before setjmp: a longjmp out of libpng skips destructors.
    std::vector<png_bytep> rows(static_cast<size_t>(src->h));
    for (int y = 0; y < src->h; ++y) rows[size_t(y)] = static_cast<png_bytep>(src->pixels) + y * src->pitch;
    out.reserve(size_t(src->w) * size_t(src->h) / 4);
    if (!writePngRows(rows, src->w, alpha, out)) {
        out.clear();
        return fail("cannot write the PNG");
    }
    return true;
}

bool writePng(const std::vector<uint8_t>& png, const std::string& path, std::string* err) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    const bool ok =
        file && std::fwrite(png.data(), 1, png.size(), file.get()) == png.size() && std::fflush(file.get()) == 0;
    if (!ok && err) *err = path + (file ? ": cannot write the PNG" : ": cannot open for writing");
    return ok;
}

bool savePng(SDL_Surface* surface, const std::string& path, std::string* err) {
    std::vector<uint8_t> png;
    if (!encodePng(surface, png, err)) {
        if (err && surface) *err = path + ": " + *err;
        return false;
    }
    return writePng(png, path, err);
}

}  // namespace engine
