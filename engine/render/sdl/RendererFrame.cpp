// Frames: the calls between beginFrame and endFrame are recorded, and only what differs from the
// last frame is painted again, from layers kept under what changes.

#include "engine/render/sdl/RendererImpl.h"

namespace engine {

using namespace paint;

namespace {

constexpr size_t kMaxDamageRects = 8;
constexpr double kFullRepaintShare = 0.5;  // damage beyond this share of the frame repaints it all

}  // namespace

// The same call as at this place in the last frame: what it touches is known without looking
// up its texture.
const Command* Renderer::Impl::unchangedCall(bool isText, const RectF& ref, const ImageStyle* image,
                                             const TextStyle* style, std::string_view utf8) const {
    if (frame.size() >= previous.size()) return nullptr;
    const Command& c = previous[frame.size()];
    if (c.isText != isText || !(c.ref == ref) || c.clip.has_value() != clip.has_value() ||
        (clip && !SDL_RectEquals(&*clip, &*c.clip)))
        return nullptr;
    if (isText ? !(c.text == *style) || c.utf8 != utf8 : !(c.image == *image)) return nullptr;
    return &c;
}

void Renderer::Impl::recordImage(const RectF& ref, const ImageStyle& s) {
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
        c.even = whole && std::lround(s.cornerRadius * scale) <= 0;
        c.opaque = c.even && p.tint.a == 255;
    }
    if (fan) c.bounds = {c.bounds.x - 1, c.bounds.y - 1, c.bounds.w + 2, c.bounds.h + 2};
    push(std::move(c));
}

// A clock that only moves on: the wedge between its last fill and this one, when the call at
// this place in the last frame is the same sprite in the same place and clip.
std::optional<SDL_Rect> Renderer::Impl::fillDelta(const RectF& ref, const ImageStyle& s, const CachedTexture& t,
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

void Renderer::Impl::recordText(const RectF& ref, std::string_view utf8, const TextStyle& s) {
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

void Renderer::Impl::push(Command c) {
    if (clip) {
        c.clip = clip;
        c.bounds = intersect(c.bounds, *clip);
    }
    if (empty(c.bounds)) return;
    frame.push_back(std::move(c));
}

void Renderer::Impl::drawCommand(const Command& c, const SDL_Rect& region) {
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

bool Renderer::Impl::changed(size_t i) const { return i >= previous.size() || !frame[i].sameAs(previous[i]); }

std::string Renderer::Impl::rectKey(const SDL_Rect& r) {
    std::string key;
    appendRaw(key, r);
    return key;
}

// Repaints one output rectangle from the frame's calls: from the last opaque one covering it
// (nothing under it shows, so nothing is cleared), else from the background.
void Renderer::Impl::repaint(const SDL_Rect& region, bool full) {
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
        const size_t until = layer ? firstChanged : in.size();
        size_t k = foldEvenFills(in, until, region, fromBackground);
        if (k == 0 && fromBackground) {
            SDL_RenderSetClipRect(r, &region);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, background.r, background.g, background.b, background.a);
            SDL_RenderFillRect(r, &region);
        }
        for (; k < until; ++k) drawCommand(frame[in[k]], region);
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

// Solid fills at the bottom of a rectangle (the background, a tint over the whole screen) come
// out as one colour all over it: SDL draws them on the rectangle's first pixel, which is read back
// and filled over the rectangle, instead of blending every pixel. Software renderers only: a GPU
// blends for free and stalls on reading back. How many of the calls were so drawn; 0 for none.
size_t Renderer::Impl::foldEvenFills(const std::vector<size_t>& in, size_t until, const SDL_Rect& region,
                                     bool fromBackground) {
    if (!foldFills || !software) return 0;
    size_t n = 0;
    while (n < until) {
        const Command& c = frame[in[n]];
        if (!c.even || !covers(c.bounds, region) || (c.clip && !covers(*c.clip, region))) break;
        ++n;
    }
    // Worth it only when a blend is saved: a lone opaque fill at the bottom is one fill already.
    if (n == 0 || (!fromBackground && n < 2)) return 0;
    const SDL_Rect one{region.x, region.y, 1, 1};
    if (fromBackground) {
        SDL_RenderSetClipRect(r, &one);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, background.r, background.g, background.b, background.a);
        SDL_RenderFillRect(r, &one);
    }
    for (size_t k = 0; k < n; ++k) drawCommand(frame[in[k]], one);
    Uint32 px = 0;
    if (SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) return 0;  // drawn the long way
    SDL_RenderSetClipRect(r, &region);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, Uint8(px >> 16), Uint8(px >> 8), Uint8(px), Uint8(px >> 24));
    SDL_RenderFillRect(r, &region);
    return n;
}

TexturePtr Renderer::Impl::snapshot(const SDL_Rect& region) {
    std::vector<Uint32> px(size_t(region.w) * region.h);
    if (SDL_RenderReadPixels(r, &region, SDL_PIXELFORMAT_ARGB8888, px.data(), region.w * 4) != 0) return nullptr;
    TexturePtr tex(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, region.w, region.h));
    if (!tex || SDL_UpdateTexture(tex.get(), nullptr, px.data(), region.w * 4) != 0) return nullptr;
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_NONE);
    return tex;
}

// Rectangles that differ from the last frame, grown so that no call that must be drawn whole
// is cut, merged where they overlap.
std::vector<SDL_Rect> Renderer::Impl::diff() const {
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

void Renderer::Impl::merge(std::vector<SDL_Rect>& rs) {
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

void Renderer::Impl::endFrame() {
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

}  // namespace engine
