#pragma once

// The renderer's insides, shared by its three parts: text (RendererText.cpp), fills and radial
// masks (RendererFill.cpp), and frame recording and damage (RendererFrame.cpp).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Lru.h"
#include "engine/render/TextLayout.h"
#include "engine/render/sdl/FontCache.h"
#include "engine/render/sdl/Renderer.h"
#include "engine/render/sdl/ShapeCache.h"
#include "engine/render/sdl/SpriteCache.h"

namespace engine {
namespace paint {

inline Uint8 channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255));
}
inline SDL_Color toSdl(const Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// Text coverage (alpha only), cropped to its ink, before it gets a colour.
struct Coverage {
    std::vector<uint8_t> alpha;
    int w = 0, h = 0;
    int x = 0, y = 0, boxW = 0, boxH = 0;
};

inline SDL_Rect pixels(const SDL_FRect& o) {
    const int x0 = static_cast<int>(std::lround(o.x)), y0 = static_cast<int>(std::lround(o.y));
    return {x0, y0, static_cast<int>(std::lround(o.x + o.w)) - x0, static_cast<int>(std::lround(o.y + o.h)) - y0};
}

inline bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
inline bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
inline bool covers(const SDL_Rect& outer, const SDL_Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}
inline SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}
inline SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// One draw call of a recorded frame, and what it may touch.
struct Command {
    bool isText = false;
    RectF ref;
    ImageStyle image;
    TextStyle text;
    std::string utf8;
    std::optional<SDL_Rect> clip;  // output pixels
    SDL_Rect bounds{};             // output pixels it may change, inside the clip
    bool clipSafe = true;          // drawn clipped, the pixels inside the clip are those of an unclipped draw
    bool opaque = false;           // covers bounds exactly with opaque pixels
    bool even = false;             // a solid fill: one colour over all of bounds
    // Set when the call at its place in the last frame differed only by its radial fill: the
    // pixels that changed between the two, output pixels.
    std::optional<SDL_Rect> delta;

    bool sameAs(const Command& o) const {
        return isText == o.isText && ref == o.ref && clip.has_value() == o.clip.has_value() &&
               (!clip || SDL_RectEquals(&*clip, &*o.clip)) && SDL_RectEquals(&bounds, &o.bounds) &&
               (isText ? text == o.text && utf8 == o.utf8 : image == o.image);
    }
};

}  // namespace paint

struct Renderer::Impl {
    using Coverage = paint::Coverage;
    using Command = paint::Command;
    static constexpr size_t kCoverageCacheSize = 128;
    static constexpr size_t kFitCacheSize = 1024;
    static constexpr int kMaxFontPixels = 1024;

    SDL_Renderer* r;
    FontCache fonts;
    SpriteCache sprites;
    ShapeCache shapes;

    float scale = 1, offsetX = 0, offsetY = 0;
    std::optional<RectF> clipRef;
    std::optional<SDL_Rect> clip;
    bool clipEmpty = false;
    bool warnedScale = false;
    bool warnedLong = false;

    // Colours are baked into the textures (see SpriteCache): text coverage is kept per layout and a
    // texture made per colour from it without laying the text out again.
    Lru<CachedTexture> texts{kTextCacheSize};
    Lru<Coverage> coverages{kCoverageCacheSize};
    // What a text laid out to in its box: a box that pulses or moves keeps its texture while the
    // lines come out the same.
    Lru<std::string> fits{kFitCacheSize};
    std::unordered_map<std::string, std::pair<float, float>> measures;

    // Frames
    bool recording = false;
    bool retained = true;
    bool needFull = true;
    bool lastFull = true;
    SDL_Color background{0, 0, 0, 255};
    std::vector<Command> frame, previous;
    std::vector<SDL_Rect> damage;

    std::vector<text::Run> runs;  // scratch
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    std::vector<SDL_Rect> rects;

    bool software = false;

    Impl(SDL_Renderer* renderer, ResourceLoader loader) : r(renderer), fonts(loader), sprites(renderer, loader) {
        SDL_RendererInfo info{};
        software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }

    ~Impl() {
        texts.clear();
        coverages.clear();
        fits.clear();
    }

    SDL_FRect toOut(const RectF& ref) const {
        return {ref.x * scale + offsetX, ref.y * scale + offsetY, ref.w * scale, ref.h * scale};
    }

    int pixelSize(float size) const {
        return std::clamp(static_cast<int>(std::lround(size * scale)), 1, kMaxFontPixels);
    }

    SDL_Rect outputRect() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        return {0, 0, w, h};
    }

    text::CodePoints decodeBounded(std::string_view utf8);

    // ---- text

    // The text's coverage: drawn white onto transparent white, so blending changes only the alpha.
    // What SDL's blend leaves in the alpha of a transparent pixel under each alpha of white: taken
    // from SDL itself, so that copying a run that overlaps no other is the same as blending it.
    std::optional<std::array<uint8_t, 256>> blendAlpha;
    bool blendOnly = false;
    bool makeBlendAlpha();
    Coverage renderCoverage(const text::CodePoints& cps, const text::Layout& lay, bool bold, HAlign align);
    CachedTexture textTexture(const Coverage& c, SDL_Color color);
    const CachedTexture* textFor(const RectF& ref, std::string_view utf8, const TextStyle& s, SDL_Rect& dst);
    void textNow(const RectF& ref, std::string_view utf8, const TextStyle& s);

    // ---- images

    void setDrawColor(SDL_Color c);
    void radialFan(const SDL_FRect& o, float amount, SDL_Color c, SDL_Texture* tex);
    void roundedRect(const SDL_Rect& o, int radius, SDL_Color c);
    static SDL_FRect visiblePart(const SDL_FRect& o, FillMethod fill, float amount);
    void drawSolid(const SDL_FRect& o, FillMethod fill, float amount, SDL_Color c, float radius);
    void tileFill(const SDL_Rect& o, SDL_Color c);
    void drawTexture(const CachedTexture& t, const SDL_FRect& o, FillMethod fill, float amount);

    // A sprite drawn at its exact size and filled clockwise from the top: its pixels whose centre
    // lies within the swept angle, copied through a texture kept per sprite. A fan of textured
    // triangles costs the software renderer several times more for every frame the fill moves.
    struct RadialMask {
        std::shared_ptr<SDL_Surface> from;  // kept alive, so its address names it
        float amount = -1;
        std::vector<std::pair<float, uint32_t>> byAngle;  // pixels by the angle of their centre, 0..1 of a turn
        TexturePtr tex;
        std::vector<Uint32> buffer;
    };
    Lru<RadialMask> radials{8};

    RadialMask* maskFor(const CachedTexture& t, const SDL_Rect& dst);

    template <class Visit>
    static void forWedge(const RadialMask& m, float a, float b, Visit&& visit);
    static SDL_Rect wedgeBox(const RadialMask& m, int w, float a, float b);
    bool radialMask(const CachedTexture& t, const SDL_Rect& dst, float amount);

    struct ImagePlan {
        SDL_FRect out{};
        const CachedTexture* tex = nullptr;
        float amount = 1;
        SDL_Color tint{};
    };
    bool planImage(const RectF& ref, const ImageStyle& s, ImagePlan& p);
    void imageNow(const RectF& ref, const ImageStyle& s);
    void applyClip();

    // ---- frames

    const Command* unchangedCall(bool isText, const RectF& ref, const ImageStyle* image, const TextStyle* style,
                                 std::string_view utf8) const;
    void recordImage(const RectF& ref, const ImageStyle& s);
    std::optional<SDL_Rect> fillDelta(const RectF& ref, const ImageStyle& s, const CachedTexture& t,
                                      const SDL_Rect& dst, float amount);
    void recordText(const RectF& ref, std::string_view utf8, const TextStyle& s);
    void push(Command c);
    void drawCommand(const Command& c, const SDL_Rect& region);

    // What a repainted rectangle holds under the calls that change in it, kept from the frames
    // before: the background, cards and shapes under a moving clock are copied, not drawn again.
    struct Layer {
        std::vector<Command> under;
        SDL_Color background{};
        TexturePtr tex;
    };
    Lru<Layer> layers{8};

    bool changed(size_t i) const;
    static std::string rectKey(const SDL_Rect& r);
    void repaint(const SDL_Rect& region, bool full);
    bool foldFills = true;
    size_t foldEvenFills(const std::vector<size_t>& in, size_t until, const SDL_Rect& region, bool fromBackground);
    TexturePtr snapshot(const SDL_Rect& region);
    std::vector<SDL_Rect> diff() const;
    static void merge(std::vector<SDL_Rect>& rs);
    void endFrame();
};

}  // namespace engine
