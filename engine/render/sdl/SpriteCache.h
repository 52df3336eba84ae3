#pragma once
#include <SDL.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Lru.h"
#include "engine/render/sdl/Resources.h"

namespace engine {

// Sprites of the package (SVG or PNG) as tinted textures. An SVG is rasterised at the size it is
// drawn, so it is copied pixel for pixel; the picture per size and the texture per tint are kept.
class SpriteCache {
public:
    static constexpr size_t kTextures = 128;
    static constexpr size_t kPictures = 64;
    static constexpr int kMaxSide = 4096;  // no raster is made larger than this on either side

    SpriteCache(SDL_Renderer* r, ResourceLoader load);

    // The texture for drawing the sprite into out (output pixels), which is narrowed to the
    // sprite's aspect when keepAspect; nullptr (logged once) when it is missing, broken or too large.
    const CachedTexture* texture(const std::string& name, SDL_FRect& out, bool keepAspect, SDL_Color tint);
    // A texture of one colour, for covering large translucent areas.
    const CachedTexture* tile(SDL_Color c, int w, int h);
    size_t size() const { return textures_.size(); }
    // Lets go of every texture, raster and source read (what failed stays known, logged once).
    void clear() {
        textures_.clear();
        pictures_.clear();
        sources_.clear();
    }
    // A folder where SVG rasters are kept between runs, by content and size; empty = none.
    void setRasterCache(std::string folder) { rasterFolder_ = std::move(folder); }

    // The natural size of an SVG from its root element (width and height, else the viewBox).
    static std::optional<std::pair<float, float>> svgSize(const std::vector<uint8_t>& bytes);
    // The size a PNG's header gives.
    static std::optional<std::pair<int, int>> pngSize(const std::vector<uint8_t>& bytes);

private:
    struct Source {
        bool svg = false;
        std::vector<uint8_t> svgData;
        float w = 0, h = 0;  // natural size; for an SVG only its aspect matters
    };
    const Source* source(const std::string& name);
    std::nullptr_t fail(const std::string& name, const std::string& why);
    CachedTexture tinted(const std::shared_ptr<SDL_Surface>& picture, SDL_Color tint);
    SurfacePtr rasterise(const std::vector<uint8_t>& svg, int w, int h);

    SDL_Renderer* r_;
    ResourceLoader load_;
    Lru<CachedTexture> textures_{kTextures};
    Lru<std::shared_ptr<SDL_Surface>> pictures_{kPictures};
    std::unordered_map<std::string, Source> sources_;
    std::unordered_set<std::string> failed_;
    std::string rasterFolder_;
};

}  // namespace engine
