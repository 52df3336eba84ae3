// Images and shapes: sprites, solid and rounded fills, and partial fills (bars, radial clocks).

#include <limits>

#include "engine/render/sdl/RendererImpl.h"

namespace engine {

using namespace paint;

namespace {

constexpr float kPi = 3.14159265358979f;
// Translucent areas of kTileArea (16384) output pixels or more are tiled: 200 x 100 is, 300 x 50
// is filled directly.
constexpr int kTileW = 1024, kTileH = 32, kTileArea = 128 * 128;

}  // namespace

// Opaque shapes need no blending, which the software renderer does per pixel.
void Renderer::Impl::setDrawColor(SDL_Color c) {
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
}

// Clockwise from the top, as a fan from the centre to the rectangle's outline.
void Renderer::Impl::radialFan(const SDL_FRect& o, float amount, SDL_Color c, SDL_Texture* tex) {
    const float cx = o.x + o.w / 2, cy = o.y + o.h / 2, hw = o.w / 2, hh = o.h / 2;
    const float end = amount * 2 * kPi;
    // Angle 0 points up and y grows downwards, so angles run clockwise. The ray stops at whichever
    // side it meets first, hence the smaller factor. A ray nearly parallel to a pair of sides gets
    // a huge factor for them instead of a division by almost zero.
    auto outline = [&](float t) {
        const float dx = std::sin(t), dy = -std::cos(t);
        const float sx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : std::numeric_limits<float>::max();
        const float sy = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : std::numeric_limits<float>::max();
        const float s = std::min(sx, sy);
        return SDL_FPoint{cx + dx * s, cy + dy * s};
    };
    // The angle from the top to the upper right corner, pi/4 for a square; the other three follow
    // by symmetry.
    const float c1 = std::atan2(hw, hh);
    const std::array<std::pair<float, SDL_FPoint>, 4> corners = {{{c1, {cx + hw, cy - hh}},
                                                                  {kPi - c1, {cx + hw, cy + hh}},
                                                                  {kPi + c1, {cx - hw, cy + hh}},
                                                                  {2 * kPi - c1, {cx - hw, cy - hh}}}};
    verts.clear();
    indices.clear();
    // Texture coordinates follow the position within the rectangle, so a sprite is uncovered in
    // place and not stretched into the wedge.
    auto add = [&](SDL_FPoint p) { verts.push_back({p, c, {(p.x - o.x) / o.w, (p.y - o.y) / o.h}}); };
    add({cx, cy});
    add(outline(0));
    // Corners already passed must be vertices, or the fan would cut across them. A square at 0.25
    // gets the centre, top middle, upper right corner and right middle: two triangles.
    for (const auto& [angle, p] : corners)
        if (angle < end) add(p);
    add(outline(end));
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

// The batched rows use SDL's current draw colour, so setDrawColor(c) must come first; c itself
// only decides about tiling and colours the tiles.
void Renderer::Impl::roundedRect(const SDL_Rect& o, int radius, SDL_Color c) {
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

// Horizontal fills keep the left share, vertical ones the bottom: at 0.3 a height of 100 becomes
// 30, starting 70 lower. Other methods return the whole rectangle.
SDL_FRect Renderer::Impl::visiblePart(const SDL_FRect& o, FillMethod fill, float amount) {
    if (fill == FillMethod::Horizontal) return {o.x, o.y, o.w * amount, o.h};
    if (fill == FillMethod::Vertical) return {o.x, o.y + o.h * (1 - amount), o.w, o.h * amount};
    return o;
}

void Renderer::Impl::drawSolid(const SDL_FRect& o, FillMethod fill, float amount, SDL_Color c, float radius) {
    setDrawColor(c);
    // A partial radial fill ignores the corner radius.
    if (fill == FillMethod::Radial360 && amount < 1) return radialFan(o, amount, c, nullptr);
    const SDL_Rect whole = pixels(o), vis = pixels(visiblePart(o, fill, amount));
    // Limited to half the shorter side: a 40 x 10 bar with radius 20 gets 5.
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
    // SDL holds a single clip rectangle, so the visible share must be cut by the current clip
    // before replacing it, and that clip is put back afterwards.
    if (clip && !SDL_IntersectRect(&part, &*clip, &part)) return;
    if (part.w <= 0 || part.h <= 0) return;
    SDL_RenderSetClipRect(r, &part);
    roundedRect(whole, rr, c);
    SDL_RenderSetClipRect(r, clip ? &*clip : nullptr);
}

// SDL's blended fill divides per pixel; its texture blitter is about twice as fast, so a large
// translucent rectangle is covered with a tile of its colour.
void Renderer::Impl::tileFill(const SDL_Rect& o, SDL_Color c) {
    const CachedTexture* tile = sprites.tile(c, kTileW, kTileH);
    if (!tile) return;
    for (int y = o.y; y < o.y + o.h; y += kTileH)
        for (int x = o.x; x < o.x + o.w; x += kTileW) {
            // Tiles at the right and bottom are cut, not scaled: 1080 x 50 takes columns of 1024
            // and 56 and rows of 32 and 18.
            const SDL_Rect part{x, y, std::min(kTileW, o.x + o.w - x), std::min(kTileH, o.y + o.h - y)};
            const SDL_Rect src{0, 0, part.w, part.h};
            SDL_RenderCopy(r, tile->tex.get(), &src, &part);
        }
}

void Renderer::Impl::drawTexture(const CachedTexture& t, const SDL_FRect& o, FillMethod fill, float amount) {
    if (fill == FillMethod::None || amount >= 1) {
        const SDL_Rect dst = pixels(o);
        SDL_RenderCopy(r, t.tex.get(), nullptr, &dst);
    } else if (fill == FillMethod::Horizontal) {
        // The source is cut by the same share as the target, so the bar uncovers the picture
        // instead of squeezing it. At least one column is kept when a small share rounds to zero.
        const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(t.w * amount))), t.h};
        const SDL_Rect dst = pixels(visiblePart(o, fill, amount));
        SDL_RenderCopy(r, t.tex.get(), &src, &dst);
    } else if (fill == FillMethod::Vertical) {
        const int h = std::max(1, static_cast<int>(std::lround(t.h * amount)));
        // Takes the bottom rows, to match the end that visiblePart() keeps.
        const SDL_Rect src{0, t.h - h, t.w, h};
        const SDL_Rect dst = pixels(visiblePart(o, fill, amount));
        SDL_RenderCopy(r, t.tex.get(), &src, &dst);
    } else if (!radialMask(t, pixels(o), amount)) {
        // The fan serves when no mask can be had, for instance when the sprite is drawn at another
        // size. White leaves the texture's colours as they are.
        radialFan(o, amount, {255, 255, 255, 255}, t.tex.get());
    }
}

// Finds or builds the mask of a radial sprite. It works pixel for pixel, so it needs the sprite's
// pixels kept, in ARGB8888 and at exactly the target's size; otherwise it returns nullptr.
Renderer::Impl::RadialMask* Renderer::Impl::maskFor(const CachedTexture& t, const SDL_Rect& dst) {
    SDL_Surface* src = t.pixels.get();
    if (!src || src->w != dst.w || src->h != dst.h || src->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    std::string key;
    appendRaw(key, src);
    RadialMask* m = radials.find(key);
    if (m && m->from.get() == src) return m;
    RadialMask made;
    // Holding the surface keeps its address from being reused while the mask lives, and that
    // address is the key.
    made.from = t.pixels;
    made.tex.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, src->w, src->h));
    if (!made.tex) return nullptr;
    SDL_SetTextureBlendMode(made.tex.get(), SDL_BLENDMODE_BLEND);
    const float cx = src->w / 2.f, cy = src->h / 2.f;
    made.byAngle.reserve(size_t(src->w) * src->h);
    for (int y = 0; y < src->h; ++y)
        for (int x = 0; x < src->w; ++x) {
            // The pixel centre's angle as a share of a turn, clockwise from the top. In a 4 x 4
            // sprite pixel (3, 1) gives about 0.20; its mirror (0, 1) gives -0.20, which becomes
            // 0.80.
            float a = std::atan2(x + 0.5f - cx, cy - (y + 0.5f)) / (2 * kPi);
            made.byAngle.push_back({a < 0 ? a + 1 : a, uint32_t(y * src->w + x)});
        }
    // Sorted by angle, the pixels between two fills form one run that forWedge() finds by binary
    // search.
    std::sort(made.byAngle.begin(), made.byAngle.end());
    made.buffer.assign(made.byAngle.size(), 0);
    return &radials.insert(std::move(key), std::move(made));
}

// The mask's pixels whose centre angle lies between two fill amounts: those that differ between
// the two fills, each visiting them (pixel index, angle).
template <class Visit>
void Renderer::Impl::forWedge(const RadialMask& m, float a, float b, Visit&& visit) {
    // The order of a and b does not matter. The range includes lo and excludes hi, which agrees
    // with the "angle < amount" test in radialMask().
    const float lo = std::max(0.f, std::min(a, b)), hi = std::max(a, b);
    auto first = std::lower_bound(m.byAngle.begin(), m.byAngle.end(), std::make_pair(lo, uint32_t(0)));
    for (auto it = first; it != m.byAngle.end() && it->first < hi; ++it) visit(*it);
}

// The smallest rectangle, relative to the sprite, holding the pixels that change between the fills.
SDL_Rect Renderer::Impl::wedgeBox(const RadialMask& m, int w, float a, float b) {
    // The w given must be the mask's width, since pixel indices are split into x and y with it. If
    // nothing is visited, x1 stays -1 and the box is empty.
    int x0 = std::numeric_limits<int>::max(), y0 = x0, x1 = -1, y1 = -1;
    forWedge(m, a, b, [&](const std::pair<float, uint32_t>& p) {
        const int x = int(p.second % uint32_t(w)), y = int(p.second / uint32_t(w));
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    });
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Keeps the mask's buffer and texture in step with m->amount, then copies the texture. Returning
// false sends drawTexture() to the fan.
bool Renderer::Impl::radialMask(const CachedTexture& t, const SDL_Rect& dst, float amount) {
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
            // Works in both directions: a pixel at 0.3 is filled in going from 0.25 to 0.5, and
            // cleared going back.
            m->buffer[p.second] = p.first < amount ? px : 0;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        });
        if (x1 >= 0) {
            const SDL_Rect box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
            // The data starts at the box's first pixel, but the pitch is a whole sprite row
            // because the buffer is as wide as the sprite.
            SDL_UpdateTexture(m->tex.get(), &box, m->buffer.data() + size_t(y0) * src->w + x0, src->w * 4);
        }
        // Stored even when no pixel centre lay between the two amounts, as the buffer is then
        // already right for the new one.
        m->amount = amount;
    }
    SDL_RenderCopy(r, m->tex.get(), nullptr, &dst);
    return true;
}

// What an image draws: nothing (false), its sprite's texture, or a solid shape.
bool Renderer::Impl::planImage(const RectF& ref, const ImageStyle& s, ImagePlan& p) {
    float amount = s.fillAmount;
    if (!(amount > 0)) amount = 0;  // NaN too
    p.amount = std::min(amount, 1.f);
    // Only a real fill method can be empty; with None the amount is ignored.
    if (s.fill != FillMethod::None && p.amount <= 0) return false;
    p.tint = toSdl(s.color);
    if (p.tint.a == 0) return false;
    p.out = toOut(ref);
    if (!(p.out.w > 0) || !(p.out.h > 0)) return false;
    // The tint goes into the sprite lookup, so drawTexture() does not apply it again.
    p.tex = s.sprite.empty() ? nullptr : sprites.texture(s.sprite, p.out, s.preserveAspect, p.tint);
    return true;
}

void Renderer::Impl::imageNow(const RectF& ref, const ImageStyle& s) {
    // recordImage() uses the same plan, so the bounds it records come from the same rules as what
    // is drawn here.
    ImagePlan p;
    if (!planImage(ref, s, p)) return;
    // With no texture, whether no sprite was named or the lookup gave none, the rectangle is drawn
    // as a solid shape in the tint.
    if (p.tex)
        drawTexture(*p.tex, p.out, s.fill, p.amount);
    else
        drawSolid(p.out, s.fill, p.amount, p.tint, s.cornerRadius * scale);
}

}  // namespace engine
