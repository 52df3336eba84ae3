// Text: laid out, rasterised to coverage once per layout, coloured into a texture per colour.

#include <SDL_ttf.h>

#include "engine/core/Utf8.h"
#include "engine/render/sdl/RendererImpl.h"

namespace engine {

using namespace paint;

// Decodes to code points and drops whatever lies past kMaxCodePoints, which bounds the work of
// layout and rasterising. The lines of a layout are index ranges into this cut sequence, so
// renderCoverage must be given the same code points that text::fit saw.
text::CodePoints Renderer::Impl::decodeBounded(std::string_view utf8) {
    text::CodePoints cps = text::decode(utf8);
    if (cps.size() > text::kMaxCodePoints) {
        // One warning per renderer: warnedLong stays set, so a long text redrawn every frame does
        // not fill the log, and later long texts are cut silently.
        if (!warnedLong)
            renderWarn("a text of " + std::to_string(cps.size()) + " characters is cut to " +
                       std::to_string(text::kMaxCodePoints));
        warnedLong = true;
        cps.resize(text::kMaxCodePoints);
    }
    return cps;
}

// Blends a strip of 256 white pixels, alpha 0 to 255 from left to right, onto transparent white
// and reads back the alpha SDL left at each place. Entry a is then what a glyph pixel of alpha a
// becomes on empty ground. On failure blendAlpha stays unset, renderCoverage takes its blending
// path, and the next text tries again.
bool Renderer::Impl::makeBlendAlpha() {
    SurfacePtr strip(SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    SurfacePtr onto(SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!strip || !onto) return false;
    auto* from = static_cast<Uint32*>(strip->pixels);
    for (Uint32 a = 0; a < 256; ++a) from[a] = (a << 24) | 0xFFFFFF;
    SDL_FillRect(onto.get(), nullptr, 0x00FFFFFF);
    SDL_SetSurfaceBlendMode(strip.get(), SDL_BLENDMODE_BLEND);
    if (SDL_BlitSurface(strip.get(), nullptr, onto.get(), nullptr) != 0) return false;
    std::array<uint8_t, 256> table;
    for (int a = 0; a < 256; ++a) table[a] = static_cast<uint8_t>(static_cast<const Uint32*>(onto->pixels)[a] >> 24);
    blendAlpha = table;
    return true;
}

// The text's coverage: each run drawn white onto transparent white, so blending changes only
// the alpha.
Coverage Renderer::Impl::renderCoverage(const text::CodePoints& cps, const text::Layout& lay, bool bold, HAlign align) {
    // An empty Coverage has no ink and a zero box. textTexture turns it into a null texture, which
    // textFor reads as nothing to draw.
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
        // Lines are aligned within the block, not within the caller's box. In a block 100 wide, a
        // line of 61 starts at 0 for left, at 19 for centre (39 / 2, rounded down) and at 39 for
        // right.
        int x = align == HAlign::Left     ? 0
                : align == HAlign::Center ? (lay.width - line.width) / 2
                                          : lay.width - line.width;
        const int top = static_cast<int>(i) * lay.advance;
        text::splitRuns(cps, line.b, line.e, runs);
        for (size_t k = 0; k < runs.size(); ++k) {
            const text::Run& run = runs[k];
            TTF_Font* font = fonts.face(lay.px, bold, run.thai);
            if (SurfacePtr glyphs{TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white)}) {
                // Runs in fonts of different ascent share one baseline: with a layout ascent of
                // 20, a run whose font has an ascent of 16 starts 4 pixels lower.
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
    // The direct copy needs ARGB8888 glyphs, whose top byte is the alpha, and no two runs meeting
    // inside the block. Rectangles are clipped to the block first, so an overlap that would be cut
    // off anyway does not force blending.
    for (size_t i = 0; apart && i < pieces.size(); ++i) {
        apart = pieces[i].glyphs->format->format == SDL_PIXELFORMAT_ARGB8888;
        for (size_t j = i + 1; apart && j < pieces.size(); ++j)
            apart = !overlaps(intersect(pieces[i].dst, box), intersect(pieces[j].dst, box));
    }
    if (apart) {
        for (const Piece& piece : pieces) {
            // Clipping may cut a run's left or top: a dst.x of -3 gives a part.x of 0, and reading
            // starts 3 pixels into the glyph row.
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
            // SDL_BlitSurface writes the clipped rectangle back through this argument, so it gets
            // a copy.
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
        // A blank row leaves the bounds alone. Past this check the row has ink, so the scan from
        // the right stops without a bounds test.
        if (first == lay.width) continue;
        int last = lay.width - 1;
        while (!p[last]) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last), y0 = std::min(y0, y), y1 = y;
    }
    Coverage c;
    c.boxW = lay.width, c.boxH = lay.height;
    // Only blank pixels, as from a text of spaces: the box is kept but w and h stay 0, and
    // textTexture makes no texture.
    if (x1 < 0) return c;
    c.x = x0, c.y = y0, c.w = x1 - x0 + 1, c.h = y1 - y0 + 1;
    c.alpha.resize(static_cast<size_t>(c.w) * c.h);
    for (int y = 0; y < c.h; ++y)
        std::copy_n(alpha.data() + size_t(y0 + y) * lay.width + x0, c.w, c.alpha.data() + size_t(y) * c.w);
    return c;
}

CachedTexture Renderer::Impl::textTexture(const Coverage& c, SDL_Color color) {
    if (c.w <= 0 || c.h <= 0) return {};
    SurfacePtr surf(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surf) return {};
    const Uint32 rgb = (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b;
    std::array<Uint32, 256> pixel;
    // Worked out once per coverage value instead of once per pixel, rounded to nearest: coverage
    // 128 under a colour alpha of 200 gives (25600 + 127) / 255 = 100.
    for (Uint32 a = 0; a < 256; ++a) pixel[a] = (Uint32{static_cast<Uint8>((a * color.a + 127) / 255)} << 24) | rgb;
    for (int y = 0; y < c.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surf->pixels) + y * surf->pitch);
        const uint8_t* a = c.alpha.data() + static_cast<size_t>(y) * c.w;
        for (int x = 0; x < c.w; ++x) row[x] = pixel[a[x]];
    }
    CachedTexture t = makeTexture(r, surf.get());
    // The crop offset and the full box travel with the texture, because textFor aligns by the box
    // and then steps in to the ink.
    t.x = c.x, t.y = c.y, t.boxW = c.boxW, t.boxH = c.boxH;
    return t;
}

// The texture of a text and where it goes, or nullptr when it draws nothing.
const CachedTexture* Renderer::Impl::textFor(const RectF& ref, std::string_view utf8, const TextStyle& s,
                                             SDL_Rect& dst) {
    if (utf8.empty() || !(s.size > 0)) return nullptr;
    const SDL_Color color = toSdl(s.color);
    if (color.a == 0) return nullptr;
    SDL_FRect out = toOut(ref);
    // Capped at half the shorter side, so padding can shrink the box to nothing but not turn it
    // inside out: 8 pixels asked of a box 10 wide become 5.
    const float pad = s.padding > 0 ? std::min({s.padding * scale, out.w / 2, out.h / 2}) : 0.f;
    out = {out.x + pad, out.y + pad, out.w - 2 * pad, out.h - 2 * pad};
    const int px = pixelSize(s.size);
    // Never above px, so a minSize larger than size cannot make shrinking enlarge the text.
    const int minPx = std::min(px, pixelSize(s.minSize > 0 ? s.minSize : s.size * kMinFitShare));
    const int boxW = std::max(0, static_cast<int>(std::lround(out.w)));
    const int boxH = std::max(0, static_cast<int>(std::lround(out.h)));
    const float spacing = s.lineSpacing > 0 ? s.lineSpacing : 1.f;

    std::string key(utf8);  // the fixed-size tail keeps keys unambiguous
    // Whatever the layout depends on must be in this key, or a changed style would find the lines
    // of the old one. Colour and vertical alignment are left out because they do not move the
    // lines.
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
    // Run only when needed: if both the fit and the coverage are cached, the text is not even
    // decoded.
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
        // Two boxes, say 200 and 210 wide, in which the lines break alike give the same shapeKey
        // and share one coverage.
        shapeKey = std::string(utf8);
        for (int v : {lay->px, lay->width, lay->height, lay->ascent, lay->advance}) appendRaw(shapeKey, v);
        for (const text::Line& line : lay->lines) {
            appendRaw(shapeKey, line.b);
            appendRaw(shapeKey, line.e);
            appendRaw(shapeKey, line.width);
        }
        // The line count follows the lines, so the key can be read from its end in one way only,
        // whatever bytes the text holds.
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
            // The fit was remembered but its coverage is gone. The same inputs lay out the same
            // way, so shapeKey still names the result.
            if (!lay) layOut();
            c = &coverages.insert(shapeKey, renderCoverage(*cps, *lay, s.bold, s.hAlign));
        }
        t = &texts.insert(std::move(textureKey), textTexture(*c, color));
    }
    // Null textures are cached too, so a blank text is not rasterised again on each call.
    if (!t->tex) return nullptr;
    const float hf = s.hAlign == HAlign::Left ? 0.f : s.hAlign == HAlign::Center ? 0.5f : 1.f;
    const float vf = s.vAlign == VAlign::Top ? 0.f : s.vAlign == VAlign::Middle ? 0.5f : 1.f;
    // Whole pixels: the texture was rendered at the output size and stays crisp.
    dst = {static_cast<int>(std::lround(out.x + (out.w - t->boxW) * hf)) + t->x,
           static_cast<int>(std::lround(out.y + (out.h - t->boxH) * vf)) + t->y, t->w, t->h};
    return t;
}

void Renderer::Impl::textNow(const RectF& ref, std::string_view utf8, const TextStyle& s) {
    SDL_Rect dst;
    if (const CachedTexture* t = textFor(ref, utf8, s, dst)) SDL_RenderCopy(r, t->tex.get(), nullptr, &dst);
}

}  // namespace engine
