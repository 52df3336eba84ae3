#include "engine/render/sdl/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/render/TextLayout.h"
#include "engine/render/sdl/Backend.h"
#include "engine/render/sdl/FontCache.h"
#include "engine/render/sdl/ShapeCache.h"
#include "engine/render/sdl/SpriteCache.h"

namespace engine {

void renderWarn(const std::string& what) { log::warn("renderer: " + what); }

CachedTexture makeTexture(SDL_Renderer* r, SDL_Surface* surf) {
    TexturePtr tex(SDL_CreateTextureFromSurface(r, surf));
    if (!tex) {
        renderWarn(std::string("cannot make a texture: ") + SDL_GetError());
        return {};
    }
    bool opaque = surf->format->Amask == 0;
    if (!opaque && surf->format->BytesPerPixel == 4 && SDL_LockSurface(surf) == 0) {
        const Uint32 amask = surf->format->Amask;
        opaque = true;
        for (int y = 0; y < surf->h && opaque; ++y) {
            auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surf->pixels) + y * surf->pitch);
            for (int x = 0; x < surf->w; ++x)
                if ((row[x] & amask) != amask) {
                    opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(surf);
    }
    // Opaque pictures (backgrounds) skip blending: the software renderer copies them far faster.
    SDL_SetTextureBlendMode(tex.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    CachedTexture t;
    t.tex = std::move(tex);
    t.w = surf->w, t.h = surf->h, t.opaque = opaque;
    return t;
}

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr size_t kMeasureCacheSize = 1024;
constexpr size_t kCoverageCacheSize = 128;
constexpr size_t kFitCacheSize = 1024;
constexpr int kTileW = 1024, kTileH = 32, kTileArea = 128 * 128;
constexpr int kMaxFontPixels = 1024;
constexpr size_t kMaxDamageRects = 8;
constexpr double kFullRepaintShare = 0.5;  // damage beyond this share of the frame repaints it all

Uint8 channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255));
}
SDL_Color toSdl(const Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// Text coverage (alpha only), cropped to its ink, before it gets a colour.
struct Coverage {
    std::vector<uint8_t> alpha;
    int w = 0, h = 0;
    int x = 0, y = 0, boxW = 0, boxH = 0;
};

SDL_Rect pixels(const SDL_FRect& o) {
    const int x0 = static_cast<int>(std::lround(o.x)), y0 = static_cast<int>(std::lround(o.y));
    return {x0, y0, static_cast<int>(std::lround(o.x + o.w)) - x0, static_cast<int>(std::lround(o.y + o.h)) - y0};
}

bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool covers(const SDL_Rect& outer, const SDL_Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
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
    // Set when the call at its place in the last frame differed only by its radial fill: the
    // pixels that changed between the two, output pixels.
    std::optional<SDL_Rect> delta;

    bool sameAs(const Command& o) const {
        return isText == o.isText && ref == o.ref && clip.has_value() == o.clip.has_value() &&
               (!clip || SDL_RectEquals(&*clip, &*o.clip)) && SDL_RectEquals(&bounds, &o.bounds) &&
               (isText ? text == o.text && utf8 == o.utf8 : image == o.image);
    }
};

}  // namespace

struct Renderer::Impl {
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

    Impl(SDL_Renderer* renderer, ResourceLoader loader) : r(renderer), fonts(loader), sprites(renderer, loader) {}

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

    text::CodePoints decodeBounded(std::string_view utf8) {
        text::CodePoints cps = text::decode(utf8);
        if (cps.size() > text::kMaxCodePoints) {
            if (!warnedLong)
                renderWarn("a text of " + std::to_string(cps.size()) + " characters is cut to " +
                           std::to_string(text::kMaxCodePoints));
            warnedLong = true;
            cps.resize(text::kMaxCodePoints);
        }
        return cps;
    }

    // ---- text

    // The text's coverage: drawn white onto transparent white, so blending changes only the alpha.
    // What SDL's blend leaves in the alpha of a transparent pixel under each alpha of white: taken
    // from SDL itself, so that copying a run that overlaps no other is the same as blending it.
    std::optional<std::array<uint8_t, 256>> blendAlpha;
    bool blendOnly = false;
    bool makeBlendAlpha() {
        SurfacePtr strip(SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888));
        SurfacePtr onto(SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!strip || !onto) return false;
        auto* from = static_cast<Uint32*>(strip->pixels);
        for (Uint32 a = 0; a < 256; ++a) from[a] = (a << 24) | 0xFFFFFF;
        SDL_FillRect(onto.get(), nullptr, 0x00FFFFFF);
        SDL_SetSurfaceBlendMode(strip.get(), SDL_BLENDMODE_BLEND);
        if (SDL_BlitSurface(strip.get(), nullptr, onto.get(), nullptr) != 0) return false;
        std::array<uint8_t, 256> table;
        for (int a = 0; a < 256; ++a)
            table[a] = static_cast<uint8_t>(static_cast<const Uint32*>(onto->pixels)[a] >> 24);
        blendAlpha = table;
        return true;
    }

    // The text's coverage: each run drawn white onto transparent white, so blending changes only
    // the alpha.
    Coverage renderCoverage(const text::CodePoints& cps, const text::Layout& lay, bool bold, HAlign align) {
        if (lay.width <= 0 || lay.height <= 0) return {};
        if (!fonts.face(lay.px, bold, false)) return {};
        const SDL_Color white{255, 255, 255, 255};
        struct Piece {
            SurfacePtr glyphs;
            SDL_Rect dst;  // inside the block
        };
        std::vector<Piece> pieces;
        const SDL_Rect box{0, 0, lay.width, lay.height};
        for (size_t i = 0; i < lay.lines.size(); ++i) {
            const text::Line& line = lay.lines[i];
            int x = align == HAlign::Left     ? 0
                    : align == HAlign::Center ? (lay.width - line.width) / 2
                                              : lay.width - line.width;
            const int top = static_cast<int>(i) * lay.advance;
            text::splitRuns(cps, line.b, line.e, runs);
            for (size_t k = 0; k < runs.size(); ++k) {
                const text::Run& run = runs[k];
                TTF_Font* font = fonts.face(lay.px, bold, run.thai);
                if (SurfacePtr glyphs{TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white)}) {
                    const SDL_Rect dst{x, top + lay.ascent - TTF_FontAscent(font), glyphs->w, glyphs->h};
                    pieces.push_back({std::move(glyphs), dst});
                }
                if (k + 1 < runs.size()) {  // only a following run needs the advance
                    int w = 0, h = 0;
                    TTF_SizeUTF8(font, run.utf8.c_str(), &w, &h);
                    x += w;
                }
            }
        }
        std::vector<uint8_t> alpha(size_t(lay.width) * lay.height, 0);
        // Runs that overlap none other land on transparent pixels only: their alpha is copied
        // through SDL's blend table instead of blending a whole block.
        bool apart = !blendOnly && (blendAlpha || makeBlendAlpha());
        for (size_t i = 0; apart && i < pieces.size(); ++i) {
            apart = pieces[i].glyphs->format->format == SDL_PIXELFORMAT_ARGB8888;
            for (size_t j = i + 1; apart && j < pieces.size(); ++j)
                apart = !overlaps(intersect(pieces[i].dst, box), intersect(pieces[j].dst, box));
        }
        if (apart) {
            for (const Piece& piece : pieces) {
                const SDL_Rect part = intersect(piece.dst, box);
                const SDL_Surface* g = piece.glyphs.get();
                for (int y = 0; y < part.h; ++y) {
                    const auto* from = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(g->pixels) +
                                                                       (part.y - piece.dst.y + y) * g->pitch) +
                                       (part.x - piece.dst.x);
                    uint8_t* to = alpha.data() + size_t(part.y + y) * lay.width + part.x;
                    for (int x = 0; x < part.w; ++x) to[x] = (*blendAlpha)[from[x] >> 24];
                }
            }
        } else {
            SurfacePtr block(SDL_CreateRGBSurfaceWithFormat(0, lay.width, lay.height, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!block) {
                renderWarn(std::string("cannot make a text surface: ") + SDL_GetError());
                return {};
            }
            SDL_FillRect(block.get(), nullptr, 0x00FFFFFF);
            for (Piece& piece : pieces) {
                SDL_SetSurfaceBlendMode(piece.glyphs.get(), SDL_BLENDMODE_BLEND);
                SDL_Rect dst = piece.dst;
                SDL_BlitSurface(piece.glyphs.get(), nullptr, block.get(), &dst);
            }
            for (int y = 0; y < lay.height; ++y) {
                const auto* from =
                    reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(block->pixels) + y * block->pitch);
                uint8_t* to = alpha.data() + size_t(y) * lay.width;
                for (int x = 0; x < lay.width; ++x) to[x] = static_cast<uint8_t>(from[x] >> 24);
            }
        }
        // Cropped to the ink: most of a line's box is empty, and every empty pixel costs a blend.
        int x0 = lay.width, y0 = lay.height, x1 = -1, y1 = -1;
        for (int y = 0; y < lay.height; ++y) {
            const uint8_t* p = alpha.data() + size_t(y) * lay.width;
            int first = 0;
            while (first < lay.width && !p[first]) ++first;
            if (first == lay.width) continue;
            int last = lay.width - 1;
            while (!p[last]) --last;
            x0 = std::min(x0, first), x1 = std::max(x1, last), y0 = std::min(y0, y), y1 = y;
        }
        Coverage c;
        c.boxW = lay.width, c.boxH = lay.height;
        if (x1 < 0) return c;
        c.x = x0, c.y = y0, c.w = x1 - x0 + 1, c.h = y1 - y0 + 1;
        c.alpha.resize(static_cast<size_t>(c.w) * c.h);
        for (int y = 0; y < c.h; ++y)
            std::copy_n(alpha.data() + size_t(y0 + y) * lay.width + x0, c.w, c.alpha.data() + size_t(y) * c.w);
        return c;
    }

    CachedTexture textTexture(const Coverage& c, SDL_Color color) {
        if (c.w <= 0 || c.h <= 0) return {};
        SurfacePtr surf(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!surf) return {};
        const Uint32 rgb = (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b;
        std::array<Uint32, 256> pixel;
        for (Uint32 a = 0; a < 256; ++a) pixel[a] = (Uint32{static_cast<Uint8>((a * color.a + 127) / 255)} << 24) | rgb;
        for (int y = 0; y < c.h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surf->pixels) + y * surf->pitch);
            const uint8_t* a = c.alpha.data() + static_cast<size_t>(y) * c.w;
            for (int x = 0; x < c.w; ++x) row[x] = pixel[a[x]];
        }
        CachedTexture t = makeTexture(r, surf.get());
        t.x = c.x, t.y = c.y, t.boxW = c.boxW, t.boxH = c.boxH;
        return t;
    }

    // The texture of a text and where it goes, or nullptr when it draws nothing.
    const CachedTexture* textFor(const RectF& ref, std::string_view utf8, const TextStyle& s, SDL_Rect& dst) {
        if (utf8.empty() || !(s.size > 0)) return nullptr;
        const SDL_Color color = toSdl(s.color);
        if (color.a == 0) return nullptr;
        SDL_FRect out = toOut(ref);
        const float pad = s.padding > 0 ? std::min({s.padding * scale, out.w / 2, out.h / 2}) : 0.f;
        out = {out.x + pad, out.y + pad, out.w - 2 * pad, out.h - 2 * pad};
        const int px = pixelSize(s.size);
        const int minPx = std::min(px, pixelSize(s.minSize > 0 ? s.minSize : s.size * kMinFitShare));
        const int boxW = std::max(0, static_cast<int>(std::lround(out.w)));
        const int boxH = std::max(0, static_cast<int>(std::lround(out.h)));
        const float spacing = s.lineSpacing > 0 ? s.lineSpacing : 1.f;

        std::string key(utf8);  // the fixed-size tail keeps keys unambiguous
        appendRaw(key, px);
        appendRaw(key, minPx);
        appendRaw(key, boxW);
        appendRaw(key, boxH);
        appendRaw(key, spacing);
        appendRaw(key, static_cast<char>(s.wrap));
        appendRaw(key, static_cast<char>(s.bestFit));
        appendRaw(key, static_cast<char>(s.bold));
        appendRaw(key, static_cast<char>(s.hAlign));

        // The coverage and its textures are kept by what the text laid out to, not by its box.
        std::optional<text::CodePoints> cps;
        std::optional<text::Layout> lay;
        auto layOut = [&] {
            cps = decodeBounded(utf8);
            FontCache::Measure measure(fonts, s.bold);
            text::FitRequest req;
            req.px = px, req.minPx = minPx, req.wrap = s.wrap, req.shrink = s.bestFit;
            req.boxW = boxW, req.boxH = boxH, req.lineSpacing = spacing;
            lay = text::fit(*cps, measure, req);
        };
        std::string shapeKey;
        if (const std::string* known = fits.find(key)) {
            shapeKey = *known;
        } else {
            layOut();
            shapeKey = std::string(utf8);
            for (int v : {lay->px, lay->width, lay->height, lay->ascent, lay->advance}) appendRaw(shapeKey, v);
            for (const text::Line& line : lay->lines) {
                appendRaw(shapeKey, line.b);
                appendRaw(shapeKey, line.e);
                appendRaw(shapeKey, line.width);
            }
            appendRaw(shapeKey, lay->lines.size());
            appendRaw(shapeKey, static_cast<char>(s.bold));
            appendRaw(shapeKey, static_cast<char>(s.hAlign));
            fits.insert(std::move(key), shapeKey);
        }
        std::string textureKey = shapeKey;
        appendRaw(textureKey, color);
        const CachedTexture* t = texts.find(textureKey);
        if (!t) {
            const Coverage* c = coverages.find(shapeKey);
            if (!c) {
                if (!lay) layOut();
                c = &coverages.insert(shapeKey, renderCoverage(*cps, *lay, s.bold, s.hAlign));
            }
            t = &texts.insert(std::move(textureKey), textTexture(*c, color));
        }
        if (!t->tex) return nullptr;
        const float hf = s.hAlign == HAlign::Left ? 0.f : s.hAlign == HAlign::Center ? 0.5f : 1.f;
        const float vf = s.vAlign == VAlign::Top ? 0.f : s.vAlign == VAlign::Middle ? 0.5f : 1.f;
        // Whole pixels: the texture was rendered at the output size and stays crisp.
        dst = {static_cast<int>(std::lround(out.x + (out.w - t->boxW) * hf)) + t->x,
               static_cast<int>(std::lround(out.y + (out.h - t->boxH) * vf)) + t->y, t->w, t->h};
        return t;
    }

    void textNow(const RectF& ref, std::string_view utf8, const TextStyle& s) {
        SDL_Rect dst;
        if (const CachedTexture* t = textFor(ref, utf8, s, dst)) SDL_RenderCopy(r, t->tex.get(), nullptr, &dst);
    }

    // ---- images

    // Opaque shapes need no blending, which the software renderer does per pixel.
    void setDrawColor(SDL_Color c) {
        SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    }

    // Clockwise from the top, as a fan from the centre to the rectangle's outline.
    void radialFan(const SDL_FRect& o, float amount, SDL_Color c, SDL_Texture* tex) {
        const float cx = o.x + o.w / 2, cy = o.y + o.h / 2, hw = o.w / 2, hh = o.h / 2;
        const float end = amount * 2 * kPi;
        auto outline = [&](float t) {
            const float dx = std::sin(t), dy = -std::cos(t);
            const float sx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : std::numeric_limits<float>::max();
            const float sy = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : std::numeric_limits<float>::max();
            const float s = std::min(sx, sy);
            return SDL_FPoint{cx + dx * s, cy + dy * s};
        };
        const float c1 = std::atan2(hw, hh);
        const std::array<std::pair<float, SDL_FPoint>, 4> corners = {{{c1, {cx + hw, cy - hh}},
                                                                      {kPi - c1, {cx + hw, cy + hh}},
                                                                      {kPi + c1, {cx - hw, cy + hh}},
                                                                      {2 * kPi - c1, {cx - hw, cy - hh}}}};
        verts.clear();
        indices.clear();
        auto add = [&](SDL_FPoint p) { verts.push_back({p, c, {(p.x - o.x) / o.w, (p.y - o.y) / o.h}}); };
        add({cx, cy});
        add(outline(0));
        for (const auto& [angle, p] : corners)
            if (angle < end) add(p);
        add(outline(end));
        for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
        SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }

    void roundedRect(const SDL_Rect& o, int radius, SDL_Color c) {
        rects.clear();
        for (SDL_Rect row : shapes.roundedRows(o.w, o.h, radius)) {
            row.x += o.x, row.y += o.y;
            if (c.a != 255 && row.w * row.h >= kTileArea)
                tileFill(row, c);
            else
                rects.push_back(row);
        }
        SDL_RenderFillRects(r, rects.data(), static_cast<int>(rects.size()));
    }

    static SDL_FRect visiblePart(const SDL_FRect& o, FillMethod fill, float amount) {
        if (fill == FillMethod::Horizontal) return {o.x, o.y, o.w * amount, o.h};
        if (fill == FillMethod::Vertical) return {o.x, o.y + o.h * (1 - amount), o.w, o.h * amount};
        return o;
    }

    void drawSolid(const SDL_FRect& o, FillMethod fill, float amount, SDL_Color c, float radius) {
        setDrawColor(c);
        if (fill == FillMethod::Radial360 && amount < 1) return radialFan(o, amount, c, nullptr);
        const SDL_Rect whole = pixels(o), vis = pixels(visiblePart(o, fill, amount));
        const int rr = std::min({static_cast<int>(std::lround(radius)), whole.w / 2, whole.h / 2});
        if (rr <= 0) {
            if (c.a == 255 || vis.w * vis.h < kTileArea)
                SDL_RenderFillRect(r, &vis);
            else
                tileFill(vis, c);
            return;
        }
        if (fill == FillMethod::None || amount >= 1) return roundedRect(whole, rr, c);
        // A partly filled rounded bar: the whole shape, clipped to its visible share.
        SDL_Rect part = vis;
        if (clip && !SDL_IntersectRect(&part, &*clip, &part)) return;
        if (part.w <= 0 || part.h <= 0) return;
        SDL_RenderSetClipRect(r, &part);
        roundedRect(whole, rr, c);
        SDL_RenderSetClipRect(r, clip ? &*clip : nullptr);
    }

    // SDL's blended fill divides per pixel; its texture blitter is about twice as fast, so a large
    // translucent rectangle is covered with a tile of its colour.
    void tileFill(const SDL_Rect& o, SDL_Color c) {
        const CachedTexture* tile = sprites.tile(c, kTileW, kTileH);
        if (!tile) return;
        for (int y = o.y; y < o.y + o.h; y += kTileH)
            for (int x = o.x; x < o.x + o.w; x += kTileW) {
                const SDL_Rect part{x, y, std::min(kTileW, o.x + o.w - x), std::min(kTileH, o.y + o.h - y)};
                const SDL_Rect src{0, 0, part.w, part.h};
                SDL_RenderCopy(r, tile->tex.get(), &src, &part);
            }
    }

    void drawTexture(const CachedTexture& t, const SDL_FRect& o, FillMethod fill, float amount) {
        if (fill == FillMethod::None || amount >= 1) {
            const SDL_Rect dst = pixels(o);
            SDL_RenderCopy(r, t.tex.get(), nullptr, &dst);
        } else if (fill == FillMethod::Horizontal) {
            const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(t.w * amount))), t.h};
            const SDL_Rect dst = pixels(visiblePart(o, fill, amount));
            SDL_RenderCopy(r, t.tex.get(), &src, &dst);
        } else if (fill == FillMethod::Vertical) {
            const int h = std::max(1, static_cast<int>(std::lround(t.h * amount)));
            const SDL_Rect src{0, t.h - h, t.w, h};
            const SDL_Rect dst = pixels(visiblePart(o, fill, amount));
            SDL_RenderCopy(r, t.tex.get(), &src, &dst);
        } else if (!radialMask(t, pixels(o), amount)) {
            radialFan(o, amount, {255, 255, 255, 255}, t.tex.get());
        }
    }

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

    RadialMask* maskFor(const CachedTexture& t, const SDL_Rect& dst) {
        SDL_Surface* src = t.pixels.get();
        if (!src || src->w != dst.w || src->h != dst.h || src->format->format != SDL_PIXELFORMAT_ARGB8888)
            return nullptr;
        std::string key;
        appendRaw(key, src);
        RadialMask* m = radials.find(key);
        if (m && m->from.get() == src) return m;
        RadialMask made;
        made.from = t.pixels;
        made.tex.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, src->w, src->h));
        if (!made.tex) return nullptr;
        SDL_SetTextureBlendMode(made.tex.get(), SDL_BLENDMODE_BLEND);
        const float cx = src->w / 2.f, cy = src->h / 2.f;
        made.byAngle.reserve(size_t(src->w) * src->h);
        for (int y = 0; y < src->h; ++y)
            for (int x = 0; x < src->w; ++x) {
                float a = std::atan2(x + 0.5f - cx, cy - (y + 0.5f)) / (2 * kPi);
                made.byAngle.push_back({a < 0 ? a + 1 : a, uint32_t(y * src->w + x)});
            }
        std::sort(made.byAngle.begin(), made.byAngle.end());
        made.buffer.assign(made.byAngle.size(), 0);
        return &radials.insert(std::move(key), std::move(made));
    }

    // The mask's pixels whose centre angle lies between two fill amounts: those that differ between
    // the two fills, each visiting them (pixel index, angle).
    template <class Visit>
    static void forWedge(const RadialMask& m, float a, float b, Visit&& visit) {
        const float lo = std::max(0.f, std::min(a, b)), hi = std::max(a, b);
        auto first = std::lower_bound(m.byAngle.begin(), m.byAngle.end(), std::make_pair(lo, uint32_t(0)));
        for (auto it = first; it != m.byAngle.end() && it->first < hi; ++it) visit(*it);
    }

    // The smallest rectangle, relative to the sprite, holding the pixels that change between the fills.
    static SDL_Rect wedgeBox(const RadialMask& m, int w, float a, float b) {
        int x0 = std::numeric_limits<int>::max(), y0 = x0, x1 = -1, y1 = -1;
        forWedge(m, a, b, [&](const std::pair<float, uint32_t>& p) {
            const int x = int(p.second % uint32_t(w)), y = int(p.second / uint32_t(w));
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        });
        if (x1 < 0) return {};
        return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }

    bool radialMask(const CachedTexture& t, const SDL_Rect& dst, float amount) {
        RadialMask* m = maskFor(t, dst);
        if (!m) return false;
        SDL_Surface* src = t.pixels.get();
        if (m->amount != amount) {
            // Only the pixels between the last angle and this one change, and only their box is sent.
            int x0 = src->w, y0 = src->h, x1 = -1, y1 = -1;
            forWedge(*m, m->amount, amount, [&](const std::pair<float, uint32_t>& p) {
                const int x = int(p.second % uint32_t(src->w)), y = int(p.second / uint32_t(src->w));
                const Uint32 px =
                    reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(src->pixels) + y * src->pitch)[x];
                m->buffer[p.second] = p.first < amount ? px : 0;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            });
            if (x1 >= 0) {
                const SDL_Rect box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
                SDL_UpdateTexture(m->tex.get(), &box, m->buffer.data() + size_t(y0) * src->w + x0, src->w * 4);
            }
            m->amount = amount;
        }
        SDL_RenderCopy(r, m->tex.get(), nullptr, &dst);
        return true;
    }

    struct ImagePlan {
        SDL_FRect out{};
        const CachedTexture* tex = nullptr;
        float amount = 1;
        SDL_Color tint{};
    };
    // What an image draws: nothing (false), its sprite's texture, or a solid shape.
    bool planImage(const RectF& ref, const ImageStyle& s, ImagePlan& p) {
        float amount = s.fillAmount;
        if (!(amount > 0)) amount = 0;  // NaN too
        p.amount = std::min(amount, 1.f);
        if (s.fill != FillMethod::None && p.amount <= 0) return false;
        p.tint = toSdl(s.color);
        if (p.tint.a == 0) return false;
        p.out = toOut(ref);
        if (!(p.out.w > 0) || !(p.out.h > 0)) return false;
        p.tex = s.sprite.empty() ? nullptr : sprites.texture(s.sprite, p.out, s.preserveAspect, p.tint);
        return true;
    }

    void imageNow(const RectF& ref, const ImageStyle& s) {
        ImagePlan p;
        if (!planImage(ref, s, p)) return;
        if (p.tex)
            drawTexture(*p.tex, p.out, s.fill, p.amount);
        else
            drawSolid(p.out, s.fill, p.amount, p.tint, s.cornerRadius * scale);
    }

    void applyClip() {
        clipEmpty = false;
        clip.reset();
        if (!clipRef) {
            if (!recording) SDL_RenderSetClipRect(r, nullptr);
            return;
        }
        clip = pixels(toOut(*clipRef));
        if (clip->w <= 0 || clip->h <= 0) {
            clip.reset();
            clipEmpty = true;  // SDL would take an empty clip rectangle for no clipping
            return;
        }
        if (!recording) SDL_RenderSetClipRect(r, &*clip);
    }

    // ---- frames

    // The same call as at this place in the last frame: what it touches is known without looking
    // up its texture.
    const Command* unchangedCall(bool isText, const RectF& ref, const ImageStyle* image, const TextStyle* style,
                                 std::string_view utf8) const {
        if (frame.size() >= previous.size()) return nullptr;
        const Command& c = previous[frame.size()];
        if (c.isText != isText || !(c.ref == ref) || c.clip.has_value() != clip.has_value() ||
            (clip && !SDL_RectEquals(&*clip, &*c.clip)))
            return nullptr;
        if (isText ? !(c.text == *style) || c.utf8 != utf8 : !(c.image == *image)) return nullptr;
        return &c;
    }

    void recordImage(const RectF& ref, const ImageStyle& s) {
        if (const Command* same = unchangedCall(false, ref, &s, nullptr, {})) {
            frame.push_back(*same);
            frame.back().delta.reset();
            return;
        }
        ImagePlan p;
        if (!planImage(ref, s, p)) return;
        Command c;
        c.ref = ref, c.image = s;
        const bool whole = s.fill == FillMethod::None || p.amount >= 1;
        c.bounds = pixels(p.out);
        // Scaled copies and fans sample by position: only drawn whole are they the same.
        const bool exact = p.tex && p.tex->w == c.bounds.w && p.tex->h == c.bounds.h;
        const bool masked = p.tex && s.fill == FillMethod::Radial360 && p.tex->pixels;
        // A partial fill drawn as a fan of triangles (not as an exact-size mask) may touch a pixel beyond.
        const bool fan = s.fill == FillMethod::Radial360 && !whole && !(exact && masked);
        if (p.tex) {
            c.clipSafe = exact && (whole || masked);
            c.opaque = c.clipSafe && whole && p.tex->opaque;
            if (masked && c.clipSafe) c.delta = fillDelta(ref, s, *p.tex, c.bounds, p.amount);
        } else {
            c.clipSafe = !fan;
            c.opaque = whole && p.tint.a == 255 && std::lround(s.cornerRadius * scale) <= 0;
        }
        if (fan) c.bounds = {c.bounds.x - 1, c.bounds.y - 1, c.bounds.w + 2, c.bounds.h + 2};
        push(std::move(c));
    }

    // A clock that only moves on: the wedge between its last fill and this one, when the call at
    // this place in the last frame is the same sprite in the same place and clip.
    std::optional<SDL_Rect> fillDelta(const RectF& ref, const ImageStyle& s, const CachedTexture& t,
                                      const SDL_Rect& dst, float amount) {
        if (frame.size() >= previous.size()) return std::nullopt;
        const Command& o = previous[frame.size()];
        if (o.isText || !(o.ref == ref) || o.clip.has_value() != clip.has_value() ||
            (clip && !SDL_RectEquals(&*clip, &*o.clip)))
            return std::nullopt;
        ImageStyle was = o.image;
        was.fillAmount = s.fillAmount;
        if (!(was == s)) return std::nullopt;
        const RadialMask* m = maskFor(t, dst);
        if (!m) return std::nullopt;
        const float before = std::min(o.image.fillAmount > 0 ? o.image.fillAmount : 0.f, 1.f);
        const SDL_Rect box = wedgeBox(*m, t.w, before, amount);
        if (empty(box)) return SDL_Rect{};
        return SDL_Rect{dst.x + box.x - 1, dst.y + box.y - 1, box.w + 2, box.h + 2};  // a pixel to spare
    }

    void recordText(const RectF& ref, std::string_view utf8, const TextStyle& s) {
        if (const Command* same = unchangedCall(true, ref, nullptr, &s, utf8)) {
            frame.push_back(*same);
            return;
        }
        Command c;
        c.isText = true;
        if (!textFor(ref, utf8, s, c.bounds)) return;
        c.ref = ref, c.text = s, c.utf8 = std::string(utf8);
        push(std::move(c));
    }

    void push(Command c) {
        if (clip) {
            c.clip = clip;
            c.bounds = intersect(c.bounds, *clip);
        }
        if (empty(c.bounds)) return;
        frame.push_back(std::move(c));
    }

    void drawCommand(const Command& c, const SDL_Rect& region) {
        SDL_Rect eff = c.clip ? intersect(region, *c.clip) : region;
        if (empty(eff)) return;
        clip = eff;
        clipEmpty = false;
        SDL_RenderSetClipRect(r, &eff);
        if (c.isText)
            textNow(c.ref, c.utf8, c.text);
        else
            imageNow(c.ref, c.image);
    }

    // What a repainted rectangle holds under the calls that change in it, kept from the frames
    // before: the background, cards and shapes under a moving clock are copied, not drawn again.
    struct Layer {
        std::vector<Command> under;
        SDL_Color background{};
        TexturePtr tex;
    };
    Lru<Layer> layers{8};

    bool changed(size_t i) const { return i >= previous.size() || !frame[i].sameAs(previous[i]); }

    static std::string rectKey(const SDL_Rect& r) {
        std::string key;
        appendRaw(key, r);
        return key;
    }

    // Repaints one output rectangle from the frame's calls: from the last opaque one covering it
    // (nothing under it shows, so nothing is cleared), else from the background.
    void repaint(const SDL_Rect& region, bool full) {
        size_t start = frame.size();
        while (start > 0 && !(frame[start - 1].opaque && covers(frame[start - 1].bounds, region))) --start;
        const bool fromBackground = start == 0;
        if (!fromBackground) --start;
        // The calls in the rectangle, and the first of them that changed since the last frame.
        std::vector<size_t> in;
        for (size_t i = start; i < frame.size(); ++i)
            if (overlaps(frame[i].bounds, region)) in.push_back(i);
        size_t firstChanged = in.size();
        if (!full)
            for (size_t k = 0; k < in.size(); ++k)
                if (changed(in[k])) {
                    firstChanged = k;
                    break;
                }
        size_t from = 0;
        Layer* layer = nullptr;
        if (!full && firstChanged >= 2 && firstChanged < in.size()) {
            const std::string key = rectKey(region);
            layer = layers.find(key);
            bool same = layer && layer->under.size() == firstChanged &&
                        SDL_memcmp(&layer->background, &background, sizeof background) == 0;
            for (size_t k = 0; same && k < firstChanged; ++k) same = layer->under[k].sameAs(frame[in[k]]);
            if (same) {
                SDL_RenderSetClipRect(r, &region);
                SDL_RenderCopy(r, layer->tex.get(), nullptr, &region);
                from = firstChanged;
            } else {
                layer = &layers.insert(key, Layer{});
            }
        }
        if (from == 0) {
            if (fromBackground) {
                SDL_RenderSetClipRect(r, &region);
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r, background.r, background.g, background.b, background.a);
                SDL_RenderFillRect(r, &region);
            }
            const size_t until = layer ? firstChanged : in.size();
            for (size_t k = 0; k < until; ++k) drawCommand(frame[in[k]], region);
            if (layer) {
                layer->under.clear();
                for (size_t k = 0; k < firstChanged; ++k) layer->under.push_back(frame[in[k]]);
                layer->background = background;
                layer->tex = snapshot(region);
                if (!layer->tex) layers.clear(), layer = nullptr;
            }
            from = until;
        }
        for (size_t k = from; k < in.size(); ++k) drawCommand(frame[in[k]], region);
    }

    TexturePtr snapshot(const SDL_Rect& region) {
        std::vector<Uint32> px(size_t(region.w) * region.h);
        if (SDL_RenderReadPixels(r, &region, SDL_PIXELFORMAT_ARGB8888, px.data(), region.w * 4) != 0) return nullptr;
        TexturePtr tex(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, region.w, region.h));
        if (!tex || SDL_UpdateTexture(tex.get(), nullptr, px.data(), region.w * 4) != 0) return nullptr;
        SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_NONE);
        return tex;
    }

    // Rectangles that differ from the last frame, grown so that no call that must be drawn whole
    // is cut, merged where they overlap.
    std::vector<SDL_Rect> diff() const {
        std::vector<SDL_Rect> out;
        const size_t n = std::max(frame.size(), previous.size());
        for (size_t i = 0; i < n; ++i) {
            const bool inNew = i < frame.size(), inOld = i < previous.size();
            if (inNew && inOld && frame[i].sameAs(previous[i])) continue;
            if (inNew && inOld && frame[i].delta) {
                const SDL_Rect d = intersect(*frame[i].delta, frame[i].bounds);
                if (!empty(d)) out.push_back(d);
                continue;
            }
            if (inNew) out.push_back(frame[i].bounds);
            if (inOld) out.push_back(previous[i].bounds);
        }
        for (bool grown = true; grown;) {
            grown = false;
            merge(out);
            for (SDL_Rect& d : out)
                for (const Command& c : frame)
                    if (!c.clipSafe && overlaps(c.bounds, d) && !covers(d, c.bounds)) {
                        d = unite(d, c.bounds);
                        grown = true;
                    }
        }
        return out;
    }

    static void merge(std::vector<SDL_Rect>& rs) {
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < rs.size() && !merged; ++i)
                for (size_t j = i + 1; j < rs.size(); ++j)
                    if (overlaps(rs[i], rs[j])) {
                        rs[i] = unite(rs[i], rs[j]);
                        rs.erase(rs.begin() + long(j));
                        merged = true;
                        break;
                    }
        }
        if (rs.size() > kMaxDamageRects) {
            SDL_Rect all{};
            for (const SDL_Rect& d : rs) all = unite(all, d);
            rs.assign(1, all);
        }
    }

    void endFrame() {
        recording = false;
        const SDL_Rect screen = outputRect();
        damage.clear();
        bool full = !retained || needFull;
        if (!full) {
            damage = diff();
            double area = 0;
            for (SDL_Rect& d : damage) {
                d = intersect(d, screen);
                area += double(d.w) * d.h;
            }
            damage.erase(std::remove_if(damage.begin(), damage.end(), empty), damage.end());
            full = area > kFullRepaintShare * screen.w * screen.h;
        }
        if (full) damage.assign(1, screen);
        for (const SDL_Rect& d : damage) repaint(d, full);
        if (full) layers.clear();
        lastFull = full;
        needFull = false;
        std::swap(previous, frame);
        frame.clear();
        applyClip();
        if (!clipRef) SDL_RenderSetClipRect(r, nullptr);
    }
};

Renderer::Renderer(SDL_Renderer* r, ResourceLoader load) : impl_(std::make_unique<Impl>(r, std::move(load))) {}

Renderer::~Renderer() = default;

void Renderer::setView(float scale, float offsetX, float offsetY) {
    if (!(scale > 0)) {  // a minimised window: keep the last view
        if (!impl_->warnedScale) renderWarn("ignoring a view scale of " + std::to_string(scale));
        impl_->warnedScale = true;
        return;
    }
    impl_->scale = scale;
    impl_->offsetX = offsetX;
    impl_->offsetY = offsetY;
    impl_->needFull = true;
    impl_->previous.clear();  // its calls were placed for the old view
    if (impl_->clipRef) impl_->applyClip();
}

void Renderer::clear(Color c) {
    const SDL_Color s = toSdl(c);
    SDL_SetRenderDrawColor(impl_->r, s.r, s.g, s.b, s.a);
    SDL_RenderClear(impl_->r);
    impl_->needFull = true;  // what the last frame left is gone
}

void Renderer::drawImage(const RectF& ref, const ImageStyle& s) {
    Impl& m = *impl_;
    if (m.clipEmpty) return;
    if (m.recording)
        m.recordImage(ref, s);
    else
        m.imageNow(ref, s);
}

void Renderer::drawText(const RectF& ref, std::string_view utf8, const TextStyle& s) {
    Impl& m = *impl_;
    if (m.clipEmpty) return;
    if (m.recording)
        m.recordText(ref, utf8, s);
    else
        m.textNow(ref, utf8, s);
}

std::pair<float, float> Renderer::measureText(std::string_view utf8, float size, bool bold) {
    Impl& m = *impl_;
    if (utf8.empty() || !(size > 0)) return {0.f, 0.f};
    const int px = m.pixelSize(size);
    std::string key(utf8);
    appendRaw(key, px);
    appendRaw(key, m.scale);
    appendRaw(key, static_cast<char>(bold));
    if (auto it = m.measures.find(key); it != m.measures.end()) return it->second;
    if (!m.fonts.face(px, bold, false)) return {0.f, 0.f};
    FontCache::Measure measure(m.fonts, bold);
    const text::Layout lay = text::layout(m.decodeBounded(utf8), measure, px, 0, 1.f);
    const std::pair<float, float> result{lay.width / m.scale, lay.height / m.scale};
    if (m.measures.size() >= kMeasureCacheSize) m.measures.clear();
    m.measures.emplace(std::move(key), result);
    return result;
}

void Renderer::setClip(const RectF* ref) {
    impl_->clipRef = ref ? std::optional<RectF>(*ref) : std::nullopt;
    impl_->applyClip();
}

size_t Renderer::cachedTextures() const { return impl_->texts.size() + impl_->sprites.size(); }

void Renderer::setTextBlendOnly(bool on) {
    impl_->blendOnly = on;
    impl_->texts.clear();
    impl_->coverages.clear();
    impl_->needFull = true;
}

void Renderer::setRetained(bool keeps) {
    impl_->retained = keeps;
    impl_->needFull = true;
}

void Renderer::beginFrame(Color background) {
    impl_->background = toSdl(background);
    impl_->frame.clear();
    impl_->recording = true;
}

void Renderer::endFrame() {
    if (impl_->recording) impl_->endFrame();
}

void Renderer::setTextScale(float scale) {
    if (!(scale > 0) || scale == textScale_) return;
    textScale_ = scale;
    invalidate();
}

void Renderer::invalidate() { impl_->needFull = true; }

const std::vector<SDL_Rect>& Renderer::damage() const { return impl_->damage; }

bool Renderer::lastFrameWasFull() const { return impl_->lastFull; }

void Renderer::setRasterCache(const std::string& folder) { impl_->sprites.setRasterCache(folder); }

SDL_Surface* Renderer::readFrame() const {
    const SDL_Rect screen = impl_->outputRect();
    return readPixels(impl_->r, screen.w, screen.h);
}

}  // namespace engine
