#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Types.h"
#include "engine/render/sdl/Resources.h"

namespace engine {

// Draws text and images given in reference pixels onto an SDL renderer that it does not own.
// Every texture it makes is cached, so an unchanged frame only copies textures.
//
// Outside a frame every call draws at once. Between beginFrame and endFrame the calls are recorded,
// and endFrame paints only the rectangles where this frame differs from the last one painted (on a
// target that keeps its pixels), replaying there every call that touches them: the picture is the
// same as a full repaint. Destroy it before the SDL_Renderer.
class Renderer {
public:
    static constexpr size_t kTextCacheSize = 256;
    static constexpr size_t kSpriteCacheSize = 128;

    Renderer(SDL_Renderer* r, ResourceLoader load);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Maps reference pixels (a 1080 x 1920 canvas) to output pixels: out = ref * scale + offset.
    // The next frame repaints everything.
    void setView(float scale, float offsetX, float offsetY);
    void clear(Color c);
    void drawImage(const RectF& ref, const ImageStyle& s);
    void drawText(const RectF& ref, std::string_view utf8, const TextStyle& s);
    // Size in reference pixels that drawText would use for one unwrapped line, with no fitting.
    std::pair<float, float> measureText(std::string_view utf8, float size, bool bold);
    void setClip(const RectF* ref);  // nullptr = none
    // Every text is drawn this many times its size (the player's text size); the fit keeps it in its
    // box. A change repaints the next frame whole.
    void setTextScale(float scale);
    float textScale() const { return textScale_; }
    // Textures held by the text and sprite caches.
    size_t cachedTextures() const;
    // Lets go of what was kept for the screen that goes (textures, rasters, layouts, layers); the
    // next frame repaints whole and makes again what it draws.
    void releaseCaches();
    // Every text's runs are blended into it one by one, never copied (for tests comparing the two).
    void setTextBlendOnly(bool on);
    // Solid fills at the bottom of a repainted rectangle are drawn as the one colour they make
    // there (on by default; off for tests comparing the two).
    void setFoldsEvenFills(bool on);

    // Whether the target keeps its pixels from one frame to the next (false: every frame repaints).
    void setRetained(bool keeps);
    void beginFrame(Color background);
    void endFrame();
    // The next frame repaints everything (the target's pixels were lost or replaced).
    void invalidate();
    // Output rectangles the last endFrame painted; empty when nothing changed.
    const std::vector<SDL_Rect>& damage() const;
    bool lastFrameWasFull() const;
    // A folder where rasterised art is kept between runs (by file content and size); empty = none.
    void setRasterCache(const std::string& folder);
    // The target's pixels as a new RGBA32 surface (the caller frees it), or nullptr.
    SDL_Surface* readFrame() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float textScale_ = 1.f;
};

}  // namespace engine
