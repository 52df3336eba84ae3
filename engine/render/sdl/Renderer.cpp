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
#include "engine/core/TextBreak.h"

namespace engine {

namespace {

using namespace text;

constexpr float kPi = 3.14159265358979f;
constexpr float kMinFitShare = 0.4f;   // best fit never shrinks below this share of the size
constexpr size_t kFontCacheSize = 24;  // (face, pixel size) pairs kept open
constexpr size_t kMeasureCacheSize = 1024;
constexpr size_t kCoverageCacheSize = 128;
constexpr size_t kPictureCacheSize = 64;
constexpr int kTileW = 1024, kTileH = 32, kTileArea = 128 * 128;
constexpr int kMaxSpriteSide = 4096;
constexpr int kMaxFontPixels = 1024;
constexpr int kSvgProbeWidth = 256;  // width of the one-off raster that tells an SVG's aspect

enum Face { Sans, SansBold, Thai, ThaiBold, kFaceCount };
constexpr std::array<const char*, kFaceCount> kFontFiles = {"fonts/NotoSans-Regular.ttf", "fonts/NotoSans-Bold.ttf",
                                                            "fonts/NotoSansThai-Regular.ttf",
                                                            "fonts/NotoSansThai-Bold.ttf"};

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
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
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

bool isBreakSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x200B; }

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

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct CachedTexture {
    TexturePtr tex;  // null for a text that draws nothing
    int w = 0, h = 0;
    int x = 0, y = 0, boxW = 0, boxH = 0;  // a text's inked part inside its layout box
};

// Text coverage (alpha only), cropped to its ink, before it gets a colour.
struct Coverage {
    std::vector<uint8_t> alpha;
    int w = 0, h = 0;
    int x = 0, y = 0, boxW = 0, boxH = 0;
};

// Least recently used values by key; the oldest goes when the bound is reached.
template <class V>
class Lru {
public:
    explicit Lru(size_t capacity) : capacity_(capacity) {}
    Lru(const Lru&) = delete;
    Lru& operator=(const Lru&) = delete;

    V* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->second;
    }
    V& insert(std::string key, V value) {
        while (!items_.empty() && items_.size() >= capacity_) {
            index_.erase(items_.back().first);
            items_.pop_back();
        }
        items_.emplace_front(std::move(key), std::move(value));
        index_.emplace(items_.front().first, items_.begin());
        return items_.front().second;
    }
    size_t size() const { return items_.size(); }
    void clear() {
        index_.clear();
        items_.clear();
    }

private:
    using Items = std::list<std::pair<std::string, V>>;
    size_t capacity_;
    Items items_;
    std::unordered_map<std::string_view, typename Items::iterator> index_;  // views into the list's keys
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
    bool warnedScale = false;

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

    // The software renderer blends a colour- or alpha-modulated texture several times slower than a
    // plain one, so colours and tints are baked into the textures: text coverage is kept per layout
    // and sprite pictures per size, and a texture is made per colour from them without re-shaping.
    Lru<CachedTexture> texts{kTextCacheSize};
    Lru<Coverage> coverages{kCoverageCacheSize};
    Lru<CachedTexture> sprites{kSpriteCacheSize};
    Lru<SurfacePtr> pictures{kPictureCacheSize};
    std::unordered_map<std::string, std::pair<float, float>> measures;

    struct SpriteSource {
        bool svg = false;
        std::vector<uint8_t> svgData;
        int w = 0, h = 0;  // natural size; for an SVG only its aspect matters
    };
    std::unordered_map<std::string, SpriteSource> sources;
    std::unordered_set<std::string> failedSprites;

    std::vector<Run> runs;  // scratch
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    std::vector<SDL_Rect> rects;

    Impl(SDL_Renderer* renderer, ResourceLoader loader) : r(renderer), load(std::move(loader)) {
        ttfReady = TTF_Init() == 0;
        if (!ttfReady) warn(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }

    ~Impl() {
        texts.clear();
        sprites.clear();
        pictures.clear();
        for (auto& [key, slot] : fonts) TTF_CloseFont(slot.font);
        fonts.clear();
        if (ttfReady) TTF_Quit();
    }

    SDL_FRect toOut(const RectF& ref) const {
        return {ref.x * scale + offsetX, ref.y * scale + offsetY, ref.w * scale, ref.h * scale};
    }

    int pixelSize(float size) const {
        return std::clamp(static_cast<int>(std::lround(size * scale)), 1, kMaxFontPixels);
    }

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
        const std::vector<char> thai = thaiBreaks(cps, pb, pe);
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
                } else if (thai[i - pb]) {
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

    // The text's coverage: drawn white onto transparent white, so blending changes only the alpha.
    Coverage renderCoverage(const std::u32string& cps, const Layout& lay, const FontPair& f, HAlign align) {
        if (lay.width <= 0 || lay.height <= 0) return {};
        SurfacePtr block(SDL_CreateRGBSurfaceWithFormat(0, lay.width, lay.height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!block) {
            warn(std::string("cannot make a text surface: ") + SDL_GetError());
            return {};
        }
        SDL_FillRect(block.get(), nullptr, 0x00FFFFFF);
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
                if (SurfacePtr glyphs{TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white)}) {
                    SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
                    SDL_Rect dst{x, top + lay.ascent - TTF_FontAscent(font), glyphs->w, glyphs->h};
                    SDL_BlitSurface(glyphs.get(), nullptr, block.get(), &dst);
                }
                x += w;
            }
        }
        // Cropped to the ink: most of a line's box is empty, and every empty pixel costs a blend.
        auto alphaAt = [&](int x, int y) {
            return static_cast<uint8_t>(
                reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(block->pixels) + y * block->pitch)[x] >>
                24);
        };
        int x0 = lay.width, y0 = lay.height, x1 = -1, y1 = -1;
        for (int y = 0; y < lay.height; ++y)
            for (int x = 0; x < lay.width; ++x)
                if (alphaAt(x, y))
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        Coverage c;
        c.boxW = lay.width, c.boxH = lay.height;
        if (x1 < 0) return c;
        c.x = x0, c.y = y0, c.w = x1 - x0 + 1, c.h = y1 - y0 + 1;
        c.alpha.resize(static_cast<size_t>(c.w) * c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) c.alpha[static_cast<size_t>(y) * c.w + x] = alphaAt(x0 + x, y0 + y);
        return c;
    }

    Coverage buildCoverage(std::string_view utf8, int px, const TextStyle& s, int wrapW, int boxW, int boxH) {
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
                Layout l = layout(cps, fontsFor(mid, s.bold), wrapW, s.lineSpacing);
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
        return renderCoverage(cps, lay, f, s.hAlign);
    }

    CachedTexture textTexture(const Coverage& c, SDL_Color color) {
        if (c.w <= 0 || c.h <= 0) return {};
        SurfacePtr surf(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!surf) return {};
        const Uint32 rgb = (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b;
        for (int y = 0; y < c.h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surf->pixels) + y * surf->pitch);
            const uint8_t* a = c.alpha.data() + static_cast<size_t>(y) * c.w;
            for (int x = 0; x < c.w; ++x)
                row[x] = (Uint32{static_cast<Uint8>((a[x] * color.a + 127) / 255)} << 24) | rgb;
        }
        CachedTexture t = makeTexture(surf.get());
        t.x = c.x, t.y = c.y, t.boxW = c.boxW, t.boxH = c.boxH;
        return t;
    }

    CachedTexture makeTexture(SDL_Surface* surf) {
        TexturePtr tex(SDL_CreateTextureFromSurface(r, surf));
        if (!tex) {
            warn(std::string("cannot make a texture: ") + SDL_GetError());
            return {};
        }
        // Opaque pictures (backgrounds) skip blending: the software renderer copies them far faster.
        SDL_SetTextureBlendMode(tex.get(), isOpaque(surf) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
        return {std::move(tex), surf->w, surf->h};
    }

    static bool isOpaque(SDL_Surface* surf) {
        const Uint32 amask = surf->format->Amask;
        if (amask == 0) return true;
        if (surf->format->BytesPerPixel != 4 || SDL_LockSurface(surf) != 0) return false;
        bool opaque = true;
        for (int y = 0; y < surf->h && opaque; ++y) {
            auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surf->pixels) + y * surf->pitch);
            for (int x = 0; x < surf->w; ++x)
                if ((row[x] & amask) != amask) {
                    opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(surf);
        return opaque;
    }

    // ---- images

    // Logged once per name; the caller draws the solid tint instead.
    std::nullptr_t failSprite(const std::string& name, const std::string& why) {
        if (failedSprites.insert(name).second) warn(why);
        return nullptr;
    }

    static void fit(SDL_FRect& out, float w, float h, bool keepAspect) {
        if (!keepAspect || w <= 0 || h <= 0) return;
        const float s = std::min(out.w / w, out.h / h);
        const float nw = w * s, nh = h * s;
        out = {out.x + (out.w - nw) / 2, out.y + (out.h - nh) / 2, nw, nh};
    }

    static SurfacePtr toArgb(SDL_Surface* s) {
        SurfacePtr owned(s);
        if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return owned;
        return SurfacePtr(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
    }

    // A raster picture at its natural size, or an SVG rasterised at this width.
    static SurfacePtr decode(const std::vector<uint8_t>& bytes, bool svg, int width) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (!rw) return nullptr;
        SDL_Surface* s = svg ? IMG_LoadSizedSVG_RW(rw, width, 0) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
        if (s && (s->w <= 0 || s->h <= 0)) SDL_FreeSurface(s), s = nullptr;
        return toArgb(s);
    }

    const SpriteSource* source(const std::string& name) {
        if (auto it = sources.find(name); it != sources.end()) return &it->second;
        auto bytes = load ? load(name) : std::nullopt;
        if (!bytes || bytes->empty()) return failSprite(name, "missing sprite " + name);
        SpriteSource src;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        src.svg = endsWithSvg(name) || (rw && IMG_isSVG(rw));
        if (rw) SDL_RWclose(rw);
        SurfacePtr picture = decode(*bytes, src.svg, kSvgProbeWidth);
        if (!picture) return failSprite(name, "cannot decode sprite " + name + ": " + IMG_GetError());
        src.w = picture->w, src.h = picture->h;
        if (src.svg)
            src.svgData = std::move(*bytes);
        else
            pictures.insert(name, std::move(picture));  // a raster sprite's picture is its natural size
        return &sources.emplace(name, std::move(src)).first->second;
    }

    // The tinted texture of a sprite for this output rectangle (adjusted for the aspect), or nullptr.
    const CachedTexture* spriteTexture(const std::string& name, SDL_FRect& out, bool keepAspect, SDL_Color tint) {
        if (failedSprites.count(name)) return nullptr;
        const SpriteSource* src = source(name);
        if (!src) return nullptr;
        fit(out, static_cast<float>(src->w), static_cast<float>(src->h), keepAspect);
        std::string key = name;
        int rw = 0;
        if (src->svg) {
            // Rasterised at the output size, uniformly scaled to cover the rectangle: a stretched
            // sprite scales along one axis only.
            const float cover = std::max(out.w / src->w, out.h / src->h);
            rw = static_cast<int>(std::ceil(src->w * cover - 0.01f));
            rw = std::clamp(rw, 1, std::max(1, std::min(kMaxSpriteSide, kMaxSpriteSide * src->w / src->h)));
            key.push_back('\0');
            appendRaw(key, rw);
        }
        const size_t pictureKeySize = key.size();
        appendRaw(key, tint);
        if (const CachedTexture* t = sprites.find(key)) return t;

        const std::string pictureKey = key.substr(0, pictureKeySize);
        SurfacePtr* picture = pictures.find(pictureKey);
        if (!picture) {
            std::optional<std::vector<uint8_t>> reread;
            if (!src->svg) reread = load ? load(name) : std::nullopt;  // evicted since it was first read
            SurfacePtr made = src->svg ? decode(src->svgData, true, rw) : reread ? decode(*reread, false, 0) : nullptr;
            if (!made) return failSprite(name, "cannot decode sprite " + name + ": " + IMG_GetError());
            picture = &pictures.insert(pictureKey, std::move(made));
        }
        CachedTexture t = tinted(picture->get(), tint);
        if (!t.tex) return failSprite(name, "cannot make a texture for " + name);
        return &sprites.insert(std::move(key), std::move(t));
    }

    CachedTexture tinted(SDL_Surface* picture, SDL_Color tint) {
        if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return makeTexture(picture);
        SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, picture->w, picture->h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!copy) return {};
        for (int y = 0; y < picture->h; ++y) {
            const auto* from =
                reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch);
            auto* to = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch);
            for (int x = 0; x < picture->w; ++x) {
                const Uint32 p = from[x];
                auto mul = [](Uint32 v, Uint8 m) { return (v * m + 127) / 255; };
                to[x] = (mul(p >> 24, tint.a) << 24) | (mul((p >> 16) & 0xFF, tint.r) << 16) |
                        (mul((p >> 8) & 0xFF, tint.g) << 8) | mul(p & 0xFF, tint.b);
            }
        }
        return makeTexture(copy.get());
    }

    // Opaque shapes need no blending, which the software renderer does per pixel.
    void setDrawColor(SDL_Color c) {
        SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    }

    static SDL_Rect pixels(const SDL_FRect& o) {
        const int x0 = static_cast<int>(std::lround(o.x)), y0 = static_cast<int>(std::lround(o.y));
        return {x0, y0, static_cast<int>(std::lround(o.x + o.w)) - x0, static_cast<int>(std::lround(o.y + o.h)) - y0};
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

    // Row by row as rectangles: SDL fills those fast and without the seams that its software
    // triangle rasteriser leaves along shared edges; nothing overlaps, so translucent colours blend once.
    void roundedRect(const SDL_Rect& o, int radius, SDL_Color c) {
        rects.clear();
        if (o.h > 2 * radius) rects.push_back({o.x, o.y + radius, o.w, o.h - 2 * radius});
        for (int j = 0; j < radius; ++j) {
            const float dy = radius - (j + 0.5f);
            const int inset = radius - static_cast<int>(std::lround(std::sqrt(radius * radius - dy * dy)));
            rects.push_back({o.x + inset, o.y + j, o.w - 2 * inset, 1});
            rects.push_back({o.x + inset, o.y + o.h - 1 - j, o.w - 2 * inset, 1});
        }
        size_t filled = 0;
        for (size_t i = 0; i < rects.size(); ++i) {
            if (c.a != 255 && rects[i].w * rects[i].h >= kTileArea)
                tileFill(rects[i], c);
            else
                rects[filled++] = rects[i];
        }
        SDL_RenderFillRects(r, rects.data(), static_cast<int>(filled));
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
        std::string key = "\x01tile";
        appendRaw(key, c);
        const CachedTexture* tile = sprites.find(key);
        if (!tile) {
            SurfacePtr surf(SDL_CreateRGBSurfaceWithFormat(0, kTileW, kTileH, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!surf) return;
            SDL_FillRect(surf.get(), nullptr, SDL_MapRGBA(surf->format, c.r, c.g, c.b, c.a));
            CachedTexture made = makeTexture(surf.get());
            if (!made.tex) return;
            tile = &sprites.insert(std::move(key), std::move(made));
        }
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
        } else {
            radialFan(o, amount, {255, 255, 255, 255}, t.tex.get());
        }
    }

    void applyClip() {
        clipEmpty = false;
        clip.reset();
        if (!clipRef) {
            SDL_RenderSetClipRect(r, nullptr);
            return;
        }
        clip = pixels(toOut(*clipRef));
        if (clip->w <= 0 || clip->h <= 0) {
            clip.reset();
            clipEmpty = true;  // SDL would take an empty clip rectangle for no clipping
            return;
        }
        SDL_RenderSetClipRect(r, &*clip);
    }
};

Renderer::Renderer(SDL_Renderer* r, ResourceLoader load) : impl_(std::make_unique<Impl>(r, std::move(load))) {}

Renderer::~Renderer() = default;

void Renderer::setView(float scale, float offsetX, float offsetY) {
    if (!(scale > 0)) {  // a minimised window: keep the last view
        if (!impl_->warnedScale) warn("ignoring a view scale of " + std::to_string(scale));
        impl_->warnedScale = true;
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
        if (const CachedTexture* t = m.spriteTexture(s.sprite, out, s.preserveAspect, tint)) {
            m.drawTexture(*t, out, s.fill, amount);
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

    const size_t shapeKeySize = key.size();
    appendRaw(key, color);
    const CachedTexture* t = m.texts.find(key);
    if (!t) {
        const std::string shapeKey = key.substr(0, shapeKeySize);
        const Coverage* c = m.coverages.find(shapeKey);
        if (!c) {
            TextStyle style = s;
            style.lineSpacing = spacing;
            c = &m.coverages.insert(shapeKey, m.buildCoverage(utf8, px, style, wrapW, fitW, fitH));
        }
        t = &m.texts.insert(std::move(key), m.textTexture(*c, color));
    }
    if (!t->tex) return;
    const float hf = s.hAlign == HAlign::Left ? 0.f : s.hAlign == HAlign::Center ? 0.5f : 1.f;
    const float vf = s.vAlign == VAlign::Top ? 0.f : s.vAlign == VAlign::Middle ? 0.5f : 1.f;
    // Whole pixels: the texture was rendered at the output size and stays crisp.
    const SDL_Rect dst{static_cast<int>(std::lround(out.x + (out.w - t->boxW) * hf)) + t->x,
                       static_cast<int>(std::lround(out.y + (out.h - t->boxH) * vf)) + t->y, t->w, t->h};
    SDL_RenderCopy(m.r, t->tex.get(), nullptr, &dst);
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
