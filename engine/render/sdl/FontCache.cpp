#include "engine/render/sdl/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string>

namespace engine {

namespace {

// Indexed by Face, so the order must follow the enum.
constexpr std::array<const char*, FontCache::kFaceCount> kFontFiles = {
    "fonts/NotoSans-Regular.ttf", "fonts/NotoSans-Bold.ttf", "fonts/NotoSansThai-Regular.ttf",
    "fonts/NotoSansThai-Bold.ttf"};

constexpr int kUnhintedFrom = 20;  // output pixels

}  // namespace

void FontCache::FontCloser::operator()(TTF_Font* f) const { TTF_CloseFont(f); }

FontCache::FontCache(ResourceLoader load) : load_(std::move(load)) {
    ready_ = TTF_Init() == 0;
    if (!ready_) renderWarn(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

FontCache::~FontCache() {
    // Members are destroyed after this body, so without the clear the fonts would be closed after
    // TTF_Quit.
    open_.clear();
    if (ready_) TTF_Quit();
}

TTF_Font* FontCache::font(Face face, int px) {
    std::string key;
    appendRaw(key, static_cast<int>(face));
    appendRaw(key, px);
    // Looked up before the checks below, so a size already open still works after another size of
    // that face has failed.
    if (auto* f = open_.find(key)) return f->get();
    if (!ready_ || broken_[face]) return nullptr;
    if (!tried_[face]) {
        // Set before reading, so a file is read at most once; a failure marks the face broken, and
        // later calls return without another warning.
        tried_[face] = true;
        auto bytes = load_ ? load_(kFontFiles[face]) : std::nullopt;
        if (!bytes || bytes->empty()) {
            renderWarn(std::string("cannot read font ") + kFontFiles[face]);
            broken_[face] = true;
            return nullptr;
        }
        data_[face] = std::move(*bytes);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data_[face].data(), static_cast<int>(data_[face].size()));
    // The 1 hands rw to SDL_ttf, which closes it even when opening fails.
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!f) {
        renderWarn(std::string("cannot open font ") + kFontFiles[face] + ": " + TTF_GetError());
        broken_[face] = true;
        return nullptr;
    }
    TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    // Hinting runs each glyph's TrueType program; from this size on its pixels are not told apart
    // from unhinted ones, and start-up renders many glyphs.
    if (px >= kUnhintedFrom) TTF_SetFontHinting(f, TTF_HINTING_NONE);
    // Without the script HarfBuzz does not position Thai marks: tone marks collide with SARA AM.
    if (face == Thai || face == ThaiBold) TTF_SetFontScriptName(f, "Thai");
    return open_.insert(std::move(key), std::unique_ptr<TTF_Font, FontCloser>(f)).get();
}

TTF_Font* FontCache::face(int px, bool bold, bool thai) {
    auto ofScript = [&](bool t) {
        TTF_Font* f = font(t ? (bold ? ThaiBold : Thai) : (bold ? SansBold : Sans), px);
        // A lost bold gives way to the regular weight before the other script is tried: bold Thai
        // goes ThaiBold, Thai, SansBold, Sans.
        if (!f && bold) f = font(t ? Thai : Sans, px);
        return f;
    };
    TTF_Font* f = ofScript(thai);
    return f ? f : ofScript(!thai);
}

int FontCache::Measure::width(const text::CodePoints& cps, size_t b, size_t e, int px) {
    if (!cache_.face(px, bold_, false)) return 0;
    text::splitRuns(cps, b, e, runs_);
    int total = 0;
    for (const text::Run& run : runs_) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(cache_.face(px, bold_, run.thai), run.utf8.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

text::FontMetrics FontCache::Measure::metrics(int px, bool latin, bool thai) {
    text::FontMetrics m;
    for (TTF_Font* font :
         {latin ? cache_.face(px, bold_, false) : nullptr, thai ? cache_.face(px, bold_, true) : nullptr}) {
        if (!font) continue;
        m.ascent = std::max(m.ascent, TTF_FontAscent(font));
        // SDL_ttf gives the descent as a negative number below the baseline, so it is negated to
        // compare as a depth.
        m.descent = std::max(m.descent, -TTF_FontDescent(font));
        m.lineSkip = std::max(m.lineSkip, TTF_FontLineSkip(font));
    }
    return m;
}

}  // namespace engine
