#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Reads a resource (font, sprite) by name; nullopt when it does not exist.
using ResourceLoader = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct CachedTexture {
    TexturePtr tex;  // null for what draws nothing
    int w = 0, h = 0;
    bool opaque = false;
    int x = 0, y = 0, boxW = 0, boxH = 0;  // a text's inked part inside its layout box
    std::shared_ptr<SDL_Surface> pixels;   // a sprite's tinted ARGB pixels, for partial radial fills
};

// A texture of the surface; opaque pictures skip blending, which the software renderer does per pixel.
CachedTexture makeTexture(SDL_Renderer* r, SDL_Surface* surf);

template <class T>
void appendRaw(std::string& key, const T& v) {
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void renderWarn(const std::string& what);

}  // namespace engine
