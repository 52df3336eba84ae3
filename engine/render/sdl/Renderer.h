#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Types.h"

struct SDL_Renderer;

namespace engine {

// Reads a resource (font, sprite) by name; nullopt when it does not exist.
using ResourceLoader = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;

// Draws text and images given in reference pixels onto an SDL renderer that it does not own.
// Every texture it makes is cached, so an unchanged frame only copies textures.
// Destroy it before the SDL_Renderer.
class Renderer {
public:
    static constexpr size_t kTextCacheSize = 256;
    static constexpr size_t kSpriteCacheSize = 128;

    Renderer(SDL_Renderer* r, ResourceLoader load);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Maps reference pixels (a 1080 x 1920 canvas) to output pixels: out = ref * scale + offset.
    void setView(float scale, float offsetX, float offsetY);
    void clear(Color c);
    void drawImage(const RectF& ref, const ImageStyle& s);
    void drawText(const RectF& ref, std::string_view utf8, const TextStyle& s);
    // Size in reference pixels that drawText would use for one unwrapped line, with no fitting.
    std::pair<float, float> measureText(std::string_view utf8, float size, bool bold);
    void setClip(const RectF* ref);  // nullptr = none
    // Textures held by the text and sprite caches.
    size_t cachedTextures() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
