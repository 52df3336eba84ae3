#include "engine/render/sdl/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <list>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMinFitShare = 0.4f;     // best fit never shrinks below this share of the size
constexpr size_t kFontCacheSize = 24;    // (face, pixel size) pairs kept open
constexpr size_t kMeasureCacheSize = 1024;
constexpr int kMaxSpriteSide = 4096;
constexpr int kSvgProbeWidth = 256;      // width of the one-off raster that tells an SVG's aspect

enum Face { Sans, SansBold, Thai, ThaiBold, kFaceCount };
constexpr std::array<const char*, kFaceCount> kFontFiles = {
    "fonts/NotoSans-Regular.ttf", "fonts/NotoSans-Bold.ttf",
    "fonts/NotoSansThai-Regular.ttf", "fonts/NotoSansThai-Bold.ttf"};

void warn(const std::string& what) { log::warn("renderer: " + what); }

// ---- UTF-8 and character classes

std::u32string decodeUtf8(std::string_view s) {
    static constexpr char32_t kMinOfLength[5] = {0, 0, 0x80, 0x800, 0x10000};
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool ok = i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp < kMinOfLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);  // one replacement per bad byte, then resync
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }
bool isCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0x200C || c == 0x200D;
}
bool isThaiMark(char32_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E); }
// Vowels written after their consonant, and the repetition and abbreviation signs: never start a line.
bool isThaiTrailing(char32_t c) { return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 || c == 0x0E46 || c == 0x0E2F; }
// Vowels written before their consonant: never end a line.
bool isThaiLeading(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }
bool isBreakSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x200B; }

bool clusterBoundary(const std::u32string& cps, size_t i) {
    const char32_t c = cps[i];
    return !isCombining(c) && !isThaiMark(c) && !isThaiTrailing(c) && !isThaiLeading(cps[i - 1]);
}

// Thai is written without spaces between words: a line may break between two Thai clusters.
bool thaiBreakBefore(const std::u32string& cps, size_t i) {
    return isThai(cps[i]) && isThai(cps[i - 1]) && clusterBoundary(cps, i);
}

Uint8 channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255));
}
SDL_Color toSdl(const Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

template <class T>
void appendRaw(std::string& key, const T& v) {
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

bool endsWithSvg(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

// ---- caches

struct CachedTexture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
};

// Least recently used textures by key; the oldest is destroyed when the bound is reached.
class TextureCache {
public:
    explicit TextureCache(size_t capacity) : capacity_(capacity) {}
    ~TextureCache() { clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    const CachedTexture* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->second;
    }
    const CachedTexture& insert(std::string key, CachedTexture t) {
        while (!items_.empty() && items_.size() >= capacity_) {
            auto& last = items_.back();
            index_.erase(last.first);
            if (last.second.tex) SDL_DestroyTexture(last.second.tex);
            items_.pop_back();
        }
        items_.emplace_front(std::move(key), t);
        index_.emplace(items_.front().first, items_.begin());
        return items_.front().second;
    }
    size_t size() const { return items_.size(); }
    void clear() {
        for (auto& item : items_)
            if (item.second.tex) SDL_DestroyTexture(item.second.tex);
        index_.clear();
        items_.clear();
    }

private:
    using Items = std::list<std::pair<std::string, CachedTexture>>;
    size_t capacity_;
    Items items_;
    std::unordered_map<std::string_view, Items::iterator> index_;  // views into the list's keys
};

struct FontPair {
    TTF_Font* sans = nullptr;
    TTF_Font* thai = nullptr;
};

struct Run {
    bool thai = false;
    std::string utf8;
};

struct Line {
    size_t b = 0, e = 0;  // code point range, trailing spaces excluded
    int width = 0;
};

struct Layout {
    std::vector<Line> lines;
    int width = 0, height = 0;
    int ascent = 0, advance = 0;
};

}  // namespace

struct Renderer::Impl {
    SDL_Renderer* r;
    ResourceLoader load;
    bool ttfReady = false;

    float scale = 1, offsetX = 0, offsetY = 0;
    std::optional<RectF> clipRef;
    std::optional<SDL_Rect> clip;
    bool clipEmpty = false;

    // Fonts are opened from memory: the bytes must outlive every TTF_Font made from them.
    std::array<std::vector<uint8_t>, kFaceCount> faceData;
    std::array<bool, kFaceCount> faceTried{};
    std::array<bool, kFaceCount> faceBroken{};
    struct FontSlot {
        TTF_Font* font;
        uint64_t used;
    };
    std::map<std::pair<int, int>, FontSlot> fonts;
    uint64_t tick = 0;

    TextureCache texts{kTextCacheSize};
    TextureCache sprites{kSpriteCacheSize};
    std::unordered_map<std::string, std::pair<float, float>> measures;

    struct SvgSource {
        std::vector<uint8_t> data;
        int w = 0, h = 0;  // only the aspect matters
    };
    std::unordered_map<std::string, SvgSource> svgs;
    std::unordered_set<std::string> failedSprites;

    std::vector<Run> runs;  // scratch
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;

    Impl(SDL_Renderer* renderer, ResourceLoader loader) : r(renderer), load(std::move(loader)) {
        ttfReady = TTF_Init() == 0;
        if (!ttfReady) warn(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }

    ~Impl() {
        texts.clear();
        sprites.clear();
        for (auto& [key, slot] : fonts) TTF_CloseFont(slot.font);
        fonts.clear();
        if (ttfReady) TTF_Quit();
    }

    SDL_FRect toOut(const RectF& ref) const {
        return {ref.x * scale + offsetX, ref.y * scale + offsetY, ref.w * scale, ref.h * scale};
    }

    int pixelSize(float size) const { return std::max(1, static_cast<int>(std::lround(size * scale))); }

    // ---- fonts

    TTF_Font* font(Face face, int px) {
        const auto key = std::make_pair(static_cast<int>(face), px);
        if (auto it = fonts.find(key); it != fonts.end()) {
            it->second.used = ++tick;
            return it->second.font;
        }
        if (!ttfReady || faceBroken[face]) return nullptr;
        if (!faceTried[face]) {
            faceTried[face] = true;
            auto bytes = load ? load(kFontFiles[face]) : std::nullopt;
            if (!bytes || bytes->empty()) {
                warn(std::string("cannot read font ") + kFontFiles[face]);
                faceBroken[face] = true;
                return nullptr;
            }
            faceData[face] = std::move(*bytes);
        }
        SDL_RWops* rw = SDL_RWFromConstMem(faceData[face].data(), static_cast<int>(faceData[face].size()));
        TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
        if (!f) {
            warn(std::string("cannot open font ") + kFontFiles[face] + ": " + TTF_GetError());
            faceBroken[face] = true;
            return nullptr;
        }
        TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
        // Without the script HarfBuzz does not position Thai marks: tone marks collide with SARA AM.
        if (face == Thai || face == ThaiBold) TTF_SetFontScriptName(f, "Thai");
        if (fonts.size() >= kFontCacheSize) {
            auto oldest = std::min_element(fonts.begin(), fonts.end(),
                                           [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
            TTF_CloseFont(oldest->second.font);
            fonts.erase(oldest);
        }
        fonts.emplace(key, FontSlot{f, ++tick});
        return f;
    }

    // Either font stands in for the other when its file is missing, so text still shows.
    FontPair fontsFor(int px, bool bold) {
        FontPair p;
        p.sans = font(bold ? SansBold : Sans, px);
        if (!p.sans && bold) p.sans = font(Sans, px);
        p.thai = font(bold ? ThaiBold : Thai, px);
        if (!p.thai && bold) p.thai = font(Thai, px);
        if (!p.sans) p.sans = p.thai;
        if (!p.thai) p.thai = p.sans;
        return p;
    }

    // ---- text layout

    // Script runs of [b, e): Thai and the marks that follow it use the Thai font, the rest Noto Sans.
    void splitRuns(const std::u32string& cps, size_t b, size_t e, std::vector<Run>& out) const {
        out.clear();
        for (size_t i = b; i < e; ++i) {
            const char32_t c = cps[i];
            if (c < 0x20 || c == 0x200B || c == 0x7F) continue;  // draw nothing
            bool thai = isThai(c) || (isCombining(c) && !out.empty() && out.back().thai);
            if (out.empty() || out.back().thai != thai) out.push_back({thai, {}});
            appendUtf8(out.back().utf8, c);
        }
    }

    int width(const std::u32string& cps, size_t b, size_t e, const FontPair& f) {
        splitRuns(cps, b, e, runs);
        int total = 0;
        for (const Run& run : runs) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(run.thai ? f.thai : f.sans, run.utf8.c_str(), &w, &h) == 0) total += w;
        }
        return total;
    }

    static size_t trimEnd(const std::u32string& cps, size_t b, size_t e) {
        while (e > b && isBreakSpace(cps[e - 1])) --e;
        return e;
    }

    size_t nextCluster(const std::u32string& cps, size_t i, size_t limit) const {
        size_t j = i + 1;
        while (j < limit && !clusterBoundary(cps, j)) ++j;
        return j;
    }

    // Greedy: as many words (or Thai clusters) as fit; a word wider than the line breaks between clusters.
    void wrapParagraph(const std::u32string& cps, size_t pb, size_t pe, const FontPair& f, int wrapW,
                       std::vector<Line>& lines) {
        if (wrapW <= 0 || pb == pe) {
            const size_t e = trimEnd(cps, pb, pe);
            lines.push_back({pb, e, width(cps, pb, e, f)});
            return;
        }
        constexpr size_t npos = std::numeric_limits<size_t>::max();
        size_t pos = pb;
        while (pos < pe) {
            size_t bestEnd = npos, bestNext = pe, tooWideEnd = npos;
            int bestW = 0;
            for (size_t i = pos + 1; i <= pe; ++i) {
                size_t end, next;
                if (i == pe) {
                    end = trimEnd(cps, pos, pe);
                    next = pe;
                } else if (isBreakSpace(cps[i - 1]) && !isBreakSpace(cps[i])) {
                    end = trimEnd(cps, pos, i);
                    next = i;
                } else if (thaiBreakBefore(cps, i)) {
                    end = next = i;
                } else {
                    continue;
                }
                if (end <= pos) {  // only spaces so far
                    if (i == pe) bestEnd = pos, bestNext = pe, bestW = 0;
                    continue;
                }
                const int w = width(cps, pos, end, f);
                if (w > wrapW) {
                    tooWideEnd = end;
                    break;
                }
                bestEnd = end, bestNext = next, bestW = w;
            }
            if (bestEnd == npos) {
                const size_t limit = tooWideEnd == npos ? pe : tooWideEnd;
                size_t end = nextCluster(cps, pos, limit);
                int w = width(cps, pos, end, f);
                while (end < limit) {
                    const size_t more = nextCluster(cps, end, limit);
                    const int mw = width(cps, pos, more, f);
                    if (mw > wrapW) break;
                    end = more, w = mw;
                }
                bestEnd = bestNext = end;
                bestW = w;
            }
            lines.push_back({pos, bestEnd, bestW});
            pos = bestNext;
        }
    }

    Layout layout(const std::u32string& cps, const FontPair& f, int wrapW, float lineSpacing) {
        Layout lay;
        bool anyThai = false, anySans = false;
        for (char32_t c : cps) (isThai(c) ? anyThai : anySans) = true;
        if (!anyThai) anySans = true;
        int ascent = 0, descent = 0, skip = 0;
        for (TTF_Font* font : {anySans ? f.sans : nullptr, anyThai ? f.thai : nullptr}) {
            if (!font) continue;
            ascent = std::max(ascent, TTF_FontAscent(font));
            descent = std::max(descent, -TTF_FontDescent(font));
            skip = std::max(skip, TTF_FontLineSkip(font));
        }
        size_t pb = 0;
        for (size_t i = 0; i <= cps.size(); ++i) {
            if (i < cps.size() && cps[i] != '\n') continue;
            const size_t pe = (i > pb && cps[i - 1] == '\r') ? i - 1 : i;
            wrapParagraph(cps, pb, pe, f, wrapW, lay.lines);
            pb = i + 1;
        }
        lay.ascent = ascent;
        lay.advance = std::max(1, static_cast<int>(std::lround(skip * lineSpacing)));
        for (const Line& line : lay.lines) lay.width = std::max(lay.width, line.width);
        lay.height = ascent + descent + static_cast<int>(lay.lines.size() - 1) * lay.advance;
        return lay;
    }

    // A white picture of the text; its colour comes from the texture's colour mod when drawn.
    CachedTexture renderLayout(const std::u32string& cps, const Layout& lay, const FontPair& f, HAlign align) {
        if (lay.width <= 0 || lay.height <= 0) return {};
        SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, lay.width, lay.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!block) {
            warn(std::string("cannot make a text surface: ") + SDL_GetError());
            return {};
        }
        // Transparent white, so that blending glyph coverage over it changes only the alpha.
        SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
        const SDL_Color white{255, 255, 255, 255};
        for (size_t i = 0; i < lay.lines.size(); ++i) {
            const Line& line = lay.lines[i];
            int x = align == HAlign::Left     ? 0
                    : align == HAlign::Center ? (lay.width - line.width) / 2
                                              : lay.width - line.width;
            const int top = static_cast<int>(i) * lay.advance;
            splitRuns(cps, line.b, line.e, runs);
            for (const Run& run : runs) {
                TTF_Font* font = run.thai ? f.thai : f.sans;
                int w = 0, h = 0;
                TTF_SizeUTF8(font, run.utf8.c_str(), &w, &h);
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white)) {
                    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
                    SDL_Rect dst{x, top + lay.ascent - TTF_FontAscent(font), s->w, s->h};
                    SDL_BlitSurface(s, nullptr, block, &dst);
                    SDL_FreeSurface(s);
                }
                x += w;
            }
        }
        SDL_Texture* tex = SDL_CreateTextureFromSurface(r, block);
        SDL_FreeSurface(block);
        if (!tex) {
            warn(std::string("cannot make a text texture: ") + SDL_GetError());
            return {};
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        return {tex, lay.width, lay.height};
    }

    CachedTexture buildText(std::string_view utf8, int px, const TextStyle& s, int wrapW, int boxW, int boxH) {
        const std::u32string cps = decodeUtf8(utf8);
        FontPair f = fontsFor(px, s.bold);
        if (!f.sans) return {};
        Layout lay = layout(cps, f, wrapW, s.lineSpacing);
        auto fits = [&](const Layout& l) { return (boxW <= 0 || l.width <= boxW) && (boxH <= 0 || l.height <= boxH); };
        int size = px;
        if (s.bestFit && !fits(lay)) {
            const int minSize = std::max(1, static_cast<int>(std::lround(px * kMinFitShare)));
            int lo = minSize, hi = px - 1, found = 0;
            Layout best;
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                FontPair fm = fontsFor(mid, s.bold);
                Layout l = layout(cps, fm, wrapW, s.lineSpacing);
                if (fits(l)) {
                    found = mid, best = std::move(l), lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            size = found ? found : minSize;
            f = fontsFor(size, s.bold);
            lay = found ? std::move(best) : layout(cps, f, wrapW, s.lineSpacing);
        }
        return renderLayout(cps, lay, f, s.hAlign);
    }

    // ---- images

    // Logged once per name; the caller draws the solid tint instead.
    const CachedTexture* failSprite(const std::string& name, const std::string& why) {
        if (failedSprites.insert(name).second) warn(why);
        return nullptr;
    }

    static void fit(SDL_FRect& out, float w, float h, bool keepAspect) {
        if (!keepAspect || w <= 0 || h <= 0) return;
        const float s = std::min(out.w / w, out.h / h);
        const float nw = w * s, nh = h * s;
        out = {out.x + (out.w - nw) / 2, out.y + (out.h - nh) / 2, nw, nh};
    }

    // The texture for a sprite at this output rectangle (adjusted for the aspect), or nullptr.
    const CachedTexture* spriteTexture(const std::string& name, SDL_FRect& out, bool keepAspect) {
        if (failedSprites.count(name)) return nullptr;
        if (const CachedTexture* t = sprites.find(name)) {
            fit(out, static_cast<float>(t->w), static_cast<float>(t->h), keepAspect);
            return t;
        }
        auto svg = svgs.find(name);
        if (svg == svgs.end()) {
            auto bytes = load ? load(name) : std::nullopt;
            if (!bytes || bytes->empty()) return failSprite(name, "missing sprite " + name);
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
            if (!rw) return failSprite(name, "cannot read sprite " + name + ": " + SDL_GetError());
            if (endsWithSvg(name) || IMG_isSVG(rw)) {
                SDL_Surface* probe = IMG_LoadSizedSVG_RW(rw, kSvgProbeWidth, 0);
                SDL_RWclose(rw);
                const bool ok = probe && probe->w > 0 && probe->h > 0;
                SvgSource src{std::move(*bytes), ok ? probe->w : 0, ok ? probe->h : 0};
                if (probe) SDL_FreeSurface(probe);
                if (!ok) return failSprite(name, "cannot decode sprite " + name + ": " + IMG_GetError());
                svg = svgs.emplace(name, std::move(src)).first;
            } else {
                SDL_Surface* surf = IMG_Load_RW(rw, 1);
                if (!surf) return failSprite(name, "cannot decode sprite " + name + ": " + IMG_GetError());
                SDL_Texture* tex = SDL_CreateTextureFromSurface(r, surf);
                const int w = surf->w, h = surf->h;
                SDL_FreeSurface(surf);
                if (!tex) return failSprite(name, "cannot make a texture for " + name + ": " + SDL_GetError());
                SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
                const CachedTexture& t = sprites.insert(name, {tex, w, h});
                fit(out, static_cast<float>(w), static_cast<float>(h), keepAspect);
                return &t;
            }
        }
        const SvgSource& src = svg->second;
        fit(out, static_cast<float>(src.w), static_cast<float>(src.h), keepAspect);
        // Rasterised at the output size, uniformly scaled to cover the rectangle: a stretched sprite
        // scales along one axis only.
        const float cover = std::max(out.w / src.w, out.h / src.h);
        int rw = static_cast<int>(std::ceil(src.w * cover - 0.01f));
        rw = std::clamp(rw, 1, std::max(1, std::min(kMaxSpriteSide, kMaxSpriteSide * src.w / src.h)));
        std::string key = name;
        key.push_back('\0');
        appendRaw(key, rw);
        if (const CachedTexture* t = sprites.find(key)) return t;
        SDL_RWops* rwops = SDL_RWFromConstMem(src.data.data(), static_cast<int>(src.data.size()));
        SDL_Surface* surf = rwops ? IMG_LoadSizedSVG_RW(rwops, rw, 0) : nullptr;
        if (rwops) SDL_RWclose(rwops);
        if (!surf) return failSprite(name, "cannot rasterise sprite " + name + ": " + IMG_GetError());
        SDL_Texture* tex = SDL_CreateTextureFromSurface(r, surf);
        const int w = surf->w, h = surf->h;
        SDL_FreeSurface(surf);
        if (!tex) return failSprite(name, "cannot make a texture for " + name + ": " + SDL_GetError());
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        return &sprites.insert(std::move(key), {tex, w, h});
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
        auto add = [&](SDL_FPoint p) {
            verts.push_back({p, c, {(p.x - o.x) / o.w, (p.y - o.y) / o.h}});
        };
        add({cx, cy});
        add(outline(0));
        for (const auto& [angle, p] : corners)
            if (angle < end) add(p);
        add(outline(end));
        for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
        if (tex) SDL_SetTextureColorMod(tex, 255, 255, 255), SDL_SetTextureAlphaMod(tex, 255);
        SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }

    void roundedRect(const SDL_FRect& o, float radius, SDL_Color c) {
        const int seg = std::clamp(static_cast<int>(radius / 2), 3, 16);
        const std::array<SDL_FPoint, 4> centres = {{{o.x + o.w - radius, o.y + radius},
                                                    {o.x + o.w - radius, o.y + o.h - radius},
                                                    {o.x + radius, o.y + o.h - radius},
                                                    {o.x + radius, o.y + radius}}};
        verts.clear();
        indices.clear();
        verts.push_back({{o.x + o.w / 2, o.y + o.h / 2}, c, {0, 0}});
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i <= seg; ++i) {
                const float a = (-0.5f + k * 0.5f + 0.5f * i / seg) * kPi;  // corners from the top right, clockwise
                verts.push_back({{centres[k].x + radius * std::cos(a), centres[k].y + radius * std::sin(a)}, c, {0, 0}});
            }
        }
        const int ring = static_cast<int>(verts.size()) - 1;
        for (int i = 0; i < ring; ++i) indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % ring});
        SDL_RenderGeometry(r, nullptr, verts.data(), static_cast<int>(verts.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }

    static SDL_FRect visiblePart(const SDL_FRect& o, FillMethod fill, float amount) {
        if (fill == FillMethod::Horizontal) return {o.x, o.y, o.w * amount, o.h};
        if (fill == FillMethod::Vertical) return {o.x, o.y + o.h * (1 - amount), o.w, o.h * amount};
        return o;
    }

    void drawSolid(const SDL_FRect& o, FillMethod fill, float amount, SDL_Color c, float radius) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        if (fill == FillMethod::Radial360 && amount < 1) return radialFan(o, amount, c, nullptr);
        const SDL_FRect vis = visiblePart(o, fill, amount);
        radius = std::min({radius, o.w / 2, o.h / 2});
        if (radius < 0.5f) {
            SDL_RenderFillRectF(r, &vis);
            return;
        }
        if (fill == FillMethod::None || amount >= 1) return roundedRect(o, radius, c);
        // A partly filled rounded bar: the whole shape, clipped to its visible share.
        SDL_Rect part{static_cast<int>(std::lround(vis.x)), static_cast<int>(std::lround(vis.y)), 0, 0};
        part.w = static_cast<int>(std::lround(vis.x + vis.w)) - part.x;
        part.h = static_cast<int>(std::lround(vis.y + vis.h)) - part.y;
        if (clip && !SDL_IntersectRect(&part, &*clip, &part)) return;
        if (part.w <= 0 || part.h <= 0) return;
        SDL_RenderSetClipRect(r, &part);
        roundedRect(o, radius, c);
        SDL_RenderSetClipRect(r, clip ? &*clip : nullptr);
    }

    void drawTexture(const CachedTexture& t, const SDL_FRect& o, FillMethod fill, float amount, SDL_Color c) {
        SDL_SetTextureColorMod(t.tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t.tex, c.a);
        if (fill == FillMethod::None || amount >= 1) {
            SDL_RenderCopyF(r, t.tex, nullptr, &o);
        } else if (fill == FillMethod::Horizontal) {
            const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(t.w * amount))), t.h};
            const SDL_FRect dst = visiblePart(o, fill, amount);
            SDL_RenderCopyF(r, t.tex, &src, &dst);
        } else if (fill == FillMethod::Vertical) {
            const int h = std::max(1, static_cast<int>(std::lround(t.h * amount)));
            const SDL_Rect src{0, t.h - h, t.w, h};
            const SDL_FRect dst = visiblePart(o, fill, amount);
            SDL_RenderCopyF(r, t.tex, &src, &dst);
        } else {
            radialFan(o, amount, c, t.tex);
        }
    }

    void applyClip() {
        clipEmpty = false;
        clip.reset();
        if (!clipRef) {
            SDL_RenderSetClipRect(r, nullptr);
            return;
        }
        const SDL_FRect o = toOut(*clipRef);
        const int x0 = static_cast<int>(std::lround(o.x)), y0 = static_cast<int>(std::lround(o.y));
        const int x1 = static_cast<int>(std::lround(o.x + o.w)), y1 = static_cast<int>(std::lround(o.y + o.h));
        if (x1 <= x0 || y1 <= y0) {
            clipEmpty = true;  // SDL treats an empty clip rectangle as no clipping
            return;
        }
        clip = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderSetClipRect(r, &*clip);
    }
};

Renderer::Renderer(SDL_Renderer* r, ResourceLoader load) : impl_(std::make_unique<Impl>(r, std::move(load))) {}

Renderer::~Renderer() = default;

void Renderer::setView(float scale, float offsetX, float offsetY) {
    if (!(scale > 0)) {
        warn("ignoring a view scale of " + std::to_string(scale));
        return;
    }
    impl_->scale = scale;
    impl_->offsetX = offsetX;
    impl_->offsetY = offsetY;
    if (impl_->clipRef) impl_->applyClip();
}

void Renderer::clear(Color c) {
    const SDL_Color s = toSdl(c);
    SDL_SetRenderDrawColor(impl_->r, s.r, s.g, s.b, s.a);
    SDL_RenderClear(impl_->r);
}

void Renderer::drawImage(const RectF& ref, const ImageStyle& s) {
    Impl& m = *impl_;
    if (m.clipEmpty) return;
    float amount = s.fillAmount;
    if (!(amount > 0)) amount = 0;  // NaN too
    amount = std::min(amount, 1.f);
    if (s.fill != FillMethod::None && amount <= 0) return;
    const SDL_Color tint = toSdl(s.color);
    if (tint.a == 0) return;
    SDL_FRect out = m.toOut(ref);
    if (!(out.w > 0) || !(out.h > 0)) return;
    if (!s.sprite.empty()) {
        if (const CachedTexture* t = m.spriteTexture(s.sprite, out, s.preserveAspect)) {
            m.drawTexture(*t, out, s.fill, amount, tint);
            return;
        }
    }
    m.drawSolid(out, s.fill, amount, tint, s.cornerRadius * m.scale);
}

void Renderer::drawText(const RectF& ref, std::string_view utf8, const TextStyle& s) {
    Impl& m = *impl_;
    if (utf8.empty() || m.clipEmpty || !(s.size > 0)) return;
    const SDL_Color color = toSdl(s.color);
    if (color.a == 0) return;
    const SDL_FRect out = m.toOut(ref);
    const int px = m.pixelSize(s.size);
    const int boxW = static_cast<int>(std::lround(out.w)), boxH = static_cast<int>(std::lround(out.h));
    const int wrapW = s.wrap ? std::max(boxW, 0) : 0;
    const int fitW = s.bestFit ? boxW : 0, fitH = s.bestFit ? boxH : 0;
    const float spacing = s.lineSpacing > 0 ? s.lineSpacing : 1.f;

    std::string key(utf8);  // the fixed-size tail keeps keys unambiguous
    appendRaw(key, px);
    appendRaw(key, wrapW);
    appendRaw(key, fitW);
    appendRaw(key, fitH);
    appendRaw(key, spacing);
    appendRaw(key, static_cast<char>(s.bold));
    appendRaw(key, static_cast<char>(s.hAlign));

    const CachedTexture* t = m.texts.find(key);
    if (!t) {
        TextStyle style = s;
        style.lineSpacing = spacing;
        t = &m.texts.insert(std::move(key), m.buildText(utf8, px, style, wrapW, fitW, fitH));
    }
    if (!t->tex) return;
    const float hf = s.hAlign == HAlign::Left ? 0.f : s.hAlign == HAlign::Center ? 0.5f : 1.f;
    const float vf = s.vAlign == VAlign::Top ? 0.f : s.vAlign == VAlign::Middle ? 0.5f : 1.f;
    // Whole pixels: the texture was rendered at the output size and stays crisp.
    const SDL_Rect dst{static_cast<int>(std::lround(out.x + (out.w - t->w) * hf)),
                       static_cast<int>(std::lround(out.y + (out.h - t->h) * vf)), t->w, t->h};
    SDL_SetTextureColorMod(t->tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t->tex, color.a);
    SDL_RenderCopy(m.r, t->tex, nullptr, &dst);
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
    const FontPair f = m.fontsFor(px, bold);
    if (!f.sans) return {0.f, 0.f};
    const Layout lay = m.layout(decodeUtf8(utf8), f, 0, 1.f);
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

}  // namespace engine
