/*
 * Takes drawing calls in reference pixels and either draws them at once or records them for
 * endFrame, depending on whether a frame is open. A call under an empty clip is dropped in both
 * modes. Settings that could make the last frame's pixels stale set needFull, which forces the
 * next frame to repaint whole. Measuring text has a cache of its own and draws nothing.
 */
#include "engine/render/sdl/Renderer.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/sdl/Backend.h"
#include "engine/render/sdl/RendererImpl.h"

namespace engine {

void renderWarn(const std::string& what) { log::warn("renderer: " + what); }

// The surface is only read and stays with the caller. On failure the result holds no texture.
CachedTexture makeTexture(SDL_Renderer* r, SDL_Surface* surf) {
    TexturePtr tex(SDL_CreateTextureFromSurface(r, surf));
    if (!tex) {
        renderWarn(std::string("cannot make a texture: ") + SDL_GetError());
        return {};
    }
    // Without an alpha mask no scan is needed. A 32-bit surface with alpha is scanned up to its
    // first pixel that is not fully opaque; other formats with alpha, or a failed lock, count as
    // translucent, which costs speed but not correctness.
    bool opaque = surf->format->Amask == 0;
    if (!opaque && surf->format->BytesPerPixel == 4 && SDL_LockSurface(surf) == 0) {
        const Uint32 amask = surf->format->Amask;
        opaque = true;
        for (int y = 0; y < surf->h && opaque; ++y) {
            // The pitch is in bytes and may include padding, so the row is found in bytes before
            // the cast.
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

using namespace paint;

namespace {

constexpr size_t kMeasureCacheSize = 1024;

}  // namespace

// Turns the reference clip into output pixels. While recording, SDL's own clip is left alone:
// push() stores the clip with each call and drawCommand() sets it at replay.
void Renderer::Impl::applyClip() {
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

Renderer::Renderer(SDL_Renderer* r, ResourceLoader load) : impl_(std::make_unique<Impl>(r, std::move(load))) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
Renderer::~Renderer() = default;

void Renderer::setView(float scale, float offsetX, float offsetY) {
    // Written as a negation so that NaN is rejected along with zero and negative scales.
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
    // The output clip was worked out with the old scale and offset, so it is derived again from
    // the reference rectangle.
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
    // The result is divided by the scale, so the scale belongs in the key beside the pixel size.
    // These parts have a fixed length after the text, so two different texts cannot give the same
    // key.
    appendRaw(key, px);
    appendRaw(key, m.scale);
    appendRaw(key, static_cast<char>(bold));
    if (auto it = m.measures.find(key); it != m.measures.end()) return it->second;
    if (!m.fonts.face(px, bold, false)) return {0.f, 0.f};
    FontCache::Measure measure(m.fonts, bold);
    const text::Layout lay = text::layout(m.decodeBounded(utf8), measure, px, 0, 1.f);
    const std::pair<float, float> result{lay.width / m.scale, lay.height / m.scale};
    // When full, the whole map is dropped rather than single entries; sizes still in use are
    // simply measured again.
    if (m.measures.size() >= kMeasureCacheSize) m.measures.clear();
    m.measures.emplace(std::move(key), result);
    return result;
}

void Renderer::setClip(const RectF* ref) {
    // The rectangle is copied, so the caller's need not outlive the call.
    impl_->clipRef = ref ? std::optional<RectF>(*ref) : std::nullopt;
    impl_->applyClip();
}

size_t Renderer::cachedTextures() const { return impl_->texts.size() + impl_->sprites.size(); }

// Open fonts and the record of the last frame are kept. That record cannot be relied on for a
// partial repaint once the layers and textures are gone, hence needFull.
void Renderer::releaseCaches() {
    Impl& m = *impl_;
    m.texts.clear();
    m.coverages.clear();
    m.fits.clear();
    m.measures.clear();
    m.layers.clear();
    m.radials.clear();
    m.sprites.clear();
    m.needFull = true;
}

void Renderer::setTextBlendOnly(bool on) {
    impl_->blendOnly = on;
    // Texts made in the other mode would otherwise be served from the caches.
    impl_->texts.clear();
    impl_->coverages.clear();
    impl_->needFull = true;
}

void Renderer::setFoldsEvenFills(bool on) {
    impl_->foldFills = on;
    impl_->needFull = true;
}

void Renderer::setRetained(bool keeps) {
    impl_->retained = keeps;
    impl_->needFull = true;
}

void Renderer::beginFrame(Color background) {
    impl_->background = toSdl(background);
    // Drops anything recorded but never ended; the last painted frame stays in previous for the
    // comparison.
    impl_->frame.clear();
    impl_->recording = true;
}

void Renderer::endFrame() {
    // Without a matching beginFrame this does nothing, and damage() keeps its earlier answer.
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
