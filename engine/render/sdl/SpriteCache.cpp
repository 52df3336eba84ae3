/*
 * Sprites go from a name to a texture in stages, and the result of each stage is kept so that a
 * new size or tint redoes only what depends on it. A request first learns the picture's natural
 * size, then settles the pixel size to draw at, looks for a finished texture of that size and
 * tint, and failing that tints and uploads a decoded picture. SVGs are rasterised per size and can
 * also be kept on disk between runs, while PNG and JPEG pictures are held at their natural size.
 * Names that failed are remembered, so a broken sprite is reported once and then skipped.
 */
#include "engine/render/sdl/SpriteCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Ignores case, so "icon.SVG" counts. The lambda takes unsigned char because std::tolower is
// undefined for negative values.
bool endsWithSvg(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

// Takes ownership of s: it is returned as it is when already ARGB8888, otherwise freed once the
// converted copy exists. Null passes through as null. The pixel loops below read whole Uint32
// values and rely on this one format.
SurfacePtr toArgb(SDL_Surface* s) {
    SurfacePtr owned(s);
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return owned;
    return SurfacePtr(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
}

// A raster picture at its natural size, or an SVG rasterised into w x h (uniformly scaled to fit;
// h 0 = as the aspect gives).
SurfacePtr decode(const std::vector<uint8_t>& bytes, bool svg, int w, int h) {
    // Raster art is PNG or JPEG: the decoder is never left to guess, since some formats it would
    // recognise (XCF) allocate whatever their header claims.
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G'}, kJpeg[] = {0xFF, 0xD8, 0xFF};
    // Stays null for an SVG, which goes to its own loader and needs no type name.
    const char* type = nullptr;
    if (!svg) {
        if (bytes.size() >= 4 && std::equal(kPng, kPng + 4, bytes.begin()))
            type = "PNG";
        else if (bytes.size() >= 3 && std::equal(kJpeg, kJpeg + 3, bytes.begin()))
            type = "JPG";
        else
            return nullptr;
    }
    // The stream reads the caller's bytes in place, so they must outlive it. The loaders are told
    // not to close it, which is why it is closed here on success and failure alike.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = svg ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadTyped_RW(rw, 0, type);
    SDL_RWclose(rw);
    // A surface without pixels counts as a failed decode, so callers need to test only for null.
    if (s && (s->w <= 0 || s->h <= 0)) SDL_FreeSurface(s), s = nullptr;
    return toArgb(s);
}

// The value of attribute `name` in the tag text, or empty.
std::string_view attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // The name must start after white space: looking for width, the match inside stroke-width
        // is preceded by a hyphen and is passed over. A match that is not followed by an equals
        // sign and a quote is skipped in the same way.
        if (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside. The result is a view into the tag and lasts only as long as the document's
        // bytes.
        const size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return {};
        return tag.substr(i + 1, end - i - 1);
    }
    return {};
}

// A length in pixels ("12", "12px", "9pt", "3mm"); nullopt for percentages and what does not read.
std::optional<float> length(std::string_view v) {
    // strtof needs a terminated string, which a view does not promise.
    std::string s(v);
    char* end = nullptr;
    const float n = std::strtof(s.c_str(), &end);
    // Zero, negative, infinite and NaN lengths are refused here, so a size that is returned can be
    // divided by.
    if (end == s.c_str() || !(n > 0) || !std::isfinite(n)) return std::nullopt;
    std::string unit(end);
    unit.erase(std::remove_if(unit.begin(), unit.end(), [](unsigned char c) { return std::isspace(c); }), unit.end());
    if (unit.empty() || unit == "px") return n;
    // CSS units at 96 pixels to the inch: 9pt becomes 9 * 96 / 72 = 12 pixels.
    if (unit == "pt") return n * 96.f / 72.f;
    if (unit == "pc") return n * 16.f;
    if (unit == "mm") return n * 96.f / 25.4f;
    if (unit == "cm") return n * 96.f / 2.54f;
    if (unit == "in") return n * 96.f;
    // Relative units such as % and em end here, which sends svgSize on to the viewBox.
    return std::nullopt;
}

}  // namespace

// Finds the natural size from the text of the opening svg tag, without parsing the document. Width
// and height are used only when both read as lengths; otherwise the viewBox gives the size, so
// width="100%" with viewBox="0 0 24 24" yields 24 x 24.
std::optional<std::pair<float, float>> SpriteCache::svgSize(const std::vector<uint8_t>& bytes) {
    const std::string_view doc(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t at = doc.find("<svg");
    // Passes over longer element names that merely begin with svg.
    while (at != std::string_view::npos && at + 4 < doc.size() &&
           !std::isspace(static_cast<unsigned char>(doc[at + 4])) && doc[at + 4] != '>')
        at = doc.find("<svg", at + 1);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t close = doc.find('>', at);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = doc.substr(at, close - at);
    auto w = length(attribute(tag, "width")), h = length(attribute(tag, "height"));
    if (w && h) return std::make_pair(*w, *h);
    std::string box(attribute(tag, "viewBox"));
    // The four numbers may be parted by commas or spaces; strtof skips only the spaces.
    std::replace(box.begin(), box.end(), ',', ' ');
    float v[4];
    const char* p = box.c_str();
    for (float& x : v) {
        char* end = nullptr;
        x = std::strtof(p, &end);
        // Nothing was read, so there are fewer than four numbers and the box is useless.
        if (end == p) return std::nullopt;
        p = end;
    }
    if (!(v[2] > 0) || !(v[3] > 0) || !std::isfinite(v[2]) || !std::isfinite(v[3])) return std::nullopt;
    return std::make_pair(v[2], v[3]);
}

// Reads the size a PNG claims from its first 24 bytes: signature, chunk length, chunk name, then
// width and height. nullopt means that the bytes do not begin like a PNG, not that the size is
// bad.
std::optional<std::pair<int, int>> SpriteCache::pngSize(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + 12, 4) != "IHDR")
        return std::nullopt;
    // Most significant byte first: 0, 0, 1, 0 reads as 256. The bytes are widened to unsigned
    // before shifting, so a high top byte does not run into a sign bit.
    auto be32 = [&](size_t i) {
        return (uint32_t{bytes[i]} << 24) | (uint32_t{bytes[i + 1]} << 16) | (uint32_t{bytes[i + 2]} << 8) |
               bytes[i + 3];
    };
    const uint32_t w = be32(16), h = be32(20);
    // Such a value would turn negative as an int; the largest int is returned instead, and source
    // refuses it as too large.
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::make_pair(0x7FFFFFFF, 0x7FFFFFFF);
    return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

SpriteCache::SpriteCache(SDL_Renderer* r, ResourceLoader load) : r_(r), load_(std::move(load)) {}

// Returns nullptr_t so that functions with different pointer types can return the call directly.
// Only the first failure of a name warns, and texture turns the name away from then on.
std::nullptr_t SpriteCache::fail(const std::string& name, const std::string& why) {
    if (failed_.insert(name).second) renderWarn(why);
    return nullptr;
}

// The first request loads and inspects the file; later ones find the entry. Nothing is stored for
// a file that fails, only its name in failed_.
const SpriteCache::Source* SpriteCache::source(const std::string& name) {
    if (auto it = sources_.find(name); it != sources_.end()) return &it->second;
    auto bytes = load_ ? load_(name) : std::nullopt;
    if (!bytes || bytes->empty()) return fail(name, "missing sprite " + name);
    Source src;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // An SVG under another name is recognised by its content.
    src.svg = endsWithSvg(name) || (rw && IMG_isSVG(rw));
    if (rw) SDL_RWclose(rw);
    if (src.svg) {
        const auto size = svgSize(*bytes);
        if (!size)
            return fail(name, "cannot decode sprite " + name + ": no width, height or viewBox on its svg element");
        src.w = size->first, src.h = size->second;
        // SVG bytes are kept because every new size rasterises them again. A raster file's bytes
        // are dropped, since its decoded picture serves all sizes.
        src.svgData = std::move(*bytes);
    } else {
        // Checked before decoding: a header may claim gigapixels.
        if (const auto size = pngSize(*bytes);
            size && (size->first > kMaxSide || size->second > kMaxSide || size->first <= 0 || size->second <= 0))
            return fail(name, "sprite " + name + " is " + std::to_string(size->first) + " x " +
                                  std::to_string(size->second) + " pixels, more than " + std::to_string(kMaxSide) +
                                  " on a side: not drawn");
        SurfacePtr picture = decode(*bytes, false, 0, 0);
        if (!picture) return fail(name, "cannot decode sprite " + name + ": " + IMG_GetError());
        src.w = static_cast<float>(picture->w), src.h = static_cast<float>(picture->h);
        // Filed under the bare name, the same key texture builds for a raster picture, so the
        // first draw does not decode twice.
        pictures_.insert(name, std::shared_ptr<SDL_Surface>(picture.release(), SDL_FreeSurface));  // natural size
    }
    return &sources_.emplace(name, std::move(src)).first->second;
}

// out is both input and result: with keepAspect it is narrowed to the centred rectangle the sprite
// fills, and the caller must draw there. Null means draw nothing.
const CachedTexture* SpriteCache::texture(const std::string& name, SDL_FRect& out, bool keepAspect, SDL_Color tint) {
    if (failed_.count(name)) return nullptr;
    const Source* src = source(name);
    if (!src) return nullptr;
    if (keepAspect) {
        // The smaller ratio fits both sides: a 50 x 50 sprite in 200 x 100 gets s = 2, so it is
        // drawn 100 x 100, moved 50 to the right.
        const float s = std::min(out.w / src->w, out.h / src->h);
        const float nw = src->w * s, nh = src->h * s;
        out = {out.x + (out.w - nw) / 2, out.y + (out.h - nh) / 2, nw, nh};
    }
    std::string key = name;
    int rw = 0, rh = 0;
    if (src->svg) {
        // Both edges are rounded, not the width: from 10.4 with a width of 20.3 the pixels run
        // from 10 to 31, so dw is 21 where rounding the width alone would give 20.
        const int x0 = static_cast<int>(std::lround(out.x)), y0 = static_cast<int>(std::lround(out.y));
        const int dw = static_cast<int>(std::lround(out.x + out.w)) - x0;
        const int dh = static_cast<int>(std::lround(out.y + out.h)) - y0;
        const float fit = std::min(dw / src->w, dh / src->h);
        // Rounding may put the rectangle up to a pixel off the sprite's aspect. A square sprite in
        // 21 x 20 pixels fits at 20 x 20, one pixel short, and still counts as exact.
        if (dw > 0 && dh > 0 && dw - src->w * fit <= 1.f && dh - src->h * fit <= 1.f) {
            rw = dw, rh = dh;  // the exact pixels it covers: copied without scaling
        } else {
            // Stretched: rasterised uniformly to cover the rectangle, then scaled along one axis.
            const float cover = std::max(out.w / src->w, out.h / src->h);
            // A 24 x 24 sprite stretched over 48 x 24 has a cover of 2 and is rasterised at 48 x
            // 48. Taking off 0.01 keeps float noise such as 48.00001 from rounding up to 49.
            rw = std::max(1, static_cast<int>(std::ceil(src->w * cover - 0.01f)));
            rh = std::max(1, static_cast<int>(std::ceil(src->h * rw / src->w - 0.01f)));
        }
        if (rw > kMaxSide || rh > kMaxSide) {
            // Bounded before anything is allocated: an extreme aspect or size would take gigabytes.
            if (!failed_.count(name + "\x01size"))
                renderWarn("sprite " + name + " would rasterise at " + std::to_string(rw) + " x " + std::to_string(rh) +
                           " pixels, more than " + std::to_string(kMaxSide) + " on a side: not drawn");
            // Recorded under a key of its own, not the sprite's name, so the warning comes once
            // while the same sprite still draws at smaller sizes.
            failed_.insert(name + "\x01size");
            return nullptr;
        }
        key.push_back('\0');
        appendRaw(key, rw);
        appendRaw(key, rh);
    }
    // Up to here the key names the untinted picture; with the tint added it names the texture. One
    // decoded picture thus serves several tints.
    const size_t pictureKeySize = key.size();
    appendRaw(key, tint);
    if (const CachedTexture* t = textures_.find(key)) return t;

    const std::string pictureKey = key.substr(0, pictureKeySize);
    std::shared_ptr<SDL_Surface>* picture = pictures_.find(pictureKey);
    if (!picture) {
        std::optional<std::vector<uint8_t>> reread;
        if (!src->svg) reread = load_ ? load_(name) : std::nullopt;  // evicted since it was first read
        SurfacePtr made = src->svg ? rasterise(src->svgData, rw, rh) : reread ? decode(*reread, false, 0, 0) : nullptr;
        if (!made) return fail(name, "cannot decode sprite " + name + ": " + IMG_GetError());
        picture = &pictures_.insert(pictureKey, std::shared_ptr<SDL_Surface>(made.release(), SDL_FreeSurface));
    }
    CachedTexture t = tinted(*picture, tint);
    if (!t.tex) return fail(name, "cannot make a texture for " + name);
    return &textures_.insert(std::move(key), std::move(t));
}

namespace {

// A hash of a raster's pixel rows, eight bytes at a step: a kept raster damaged in place, with its
// header whole, reads as damaged.
uint64_t pixelHash(const SDL_Surface* s) {
    uint64_t h = 1469598103934665603ull;
    // Row by row, because the bytes between the end of a row and the pitch are padding and not
    // part of the picture.
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        const size_t bytes = size_t(s->w) * 4;
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t word;
            std::memcpy(&word, row + i, 8);
            h = (h ^ word) * 1099511628211ull;
        }
        // An odd width leaves four bytes over: a row of 3 pixels is 12 bytes, one word and four
        // single steps.
        for (; i < bytes; ++i) h = (h ^ row[i]) * 1099511628211ull;
    }
    return h;
}

}  // namespace

// An SVG at w x h: from the raster folder when an earlier run made it, else rasterised (and kept
// there). A kept raster that does not read back whole, or whose pixels no longer match the hash
// kept with them, is made again. The name carries the rasteriser's version, since another version
// may draw the same file differently.
SurfacePtr SpriteCache::rasterise(const std::vector<uint8_t>& svg, int w, int h) {
    // Without a folder there is no disk cache, and the SVG is rasterised on each call.
    if (rasterFolder_.empty()) return decode(svg, true, w, h);
    namespace fs = std::filesystem;
    uint64_t hash = 1469598103934665603ull;  // FNV-1a of the file's bytes
    for (uint8_t b : svg) hash = (hash ^ b) * 1099511628211ull;
    const SDL_version* image = IMG_Linked_Version();
    char name[96];
    std::snprintf(name, sizeof name, "%016llx-%dx%d-img%d.%d.%d.argb", static_cast<unsigned long long>(hash), w, h,
                  image->major, image->minor, image->patch);
    const fs::path path = fs::path(rasterFolder_) / name;
    // Marks the layout: these four bytes, width and height, the pixel hash, then the rows without
    // padding. A change of layout needs a new mark, or older files would be read with the wrong
    // fields.
    static constexpr char kMagic[4] = {'L', 'R', 'A', '2'};
    // A file that does not open is simply not cached yet and brings no warning.
    if (std::ifstream in{path, std::ios::binary}) {
        char magic[4];
        int32_t size[2];
        uint64_t kept = 0;
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (s && in.read(magic, 4) && std::memcmp(magic, kMagic, 4) == 0 &&
            in.read(reinterpret_cast<char*>(size), sizeof size) && size[0] == w && size[1] == h &&
            in.read(reinterpret_cast<char*>(&kept), sizeof kept)) {
            bool ok = true;
            for (int y = 0; ok && y < h; ++y)
                ok = bool(in.read(static_cast<char*>(s->pixels) + y * s->pitch, std::streamsize(w) * 4));
            // The peek refuses a file with bytes left over after the last row.
            if (ok && in.peek() == std::char_traits<char>::eof() && pixelHash(s.get()) == kept) return s;
        }
        renderWarn("raster cache: " + path.string() + " does not read back whole; made again");
    }
    SurfacePtr made = decode(svg, true, w, h);
    // The uniform fit can come out at another size than asked. That picture is still used but not
    // kept, since reading back demands exactly w x h.
    if (!made || made->w != w || made->h != h) return made;
    std::error_code ec;
    fs::create_directories(rasterFolder_, ec);
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const int32_t size[2] = {w, h};
        const uint64_t sum = pixelHash(made.get());
        out.write(kMagic, 4);
        out.write(reinterpret_cast<const char*>(size), sizeof size);
        out.write(reinterpret_cast<const char*>(&sum), sizeof sum);
        for (int y = 0; out && y < h; ++y)
            out.write(static_cast<const char*>(made->pixels) + y * made->pitch, std::streamsize(w) * 4);
        // On a failed write the picture in memory is still good. The stream is closed first
        // because some systems refuse to remove an open file.
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return made;
        }
    }
    fs::rename(tmp, path, ec);  // whole or not at all: a kill mid-write leaves only the .tmp
    return made;
}

// Tints are baked in: the software renderer blends a colour-modulated texture several times slower.
CachedTexture SpriteCache::tinted(const std::shared_ptr<SDL_Surface>& picture, SDL_Color tint) {
    // White at full alpha changes nothing, so the picture itself is shared instead of copied.
    if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) {
        CachedTexture t = makeTexture(r_, picture.get());
        t.pixels = picture;
        return t;
    }
    std::shared_ptr<SDL_Surface> copy(
        SDL_CreateRGBSurfaceWithFormat(0, picture->w, picture->h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    if (!copy) return {};
    for (int y = 0; y < picture->h; ++y) {
        const auto* from =
            reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch);
        for (int x = 0; x < picture->w; ++x) {
            const Uint32 p = from[x];
            // Rounded to nearest, and a factor of 255 leaves the value as it was: 200 under 128
            // gives (25600 + 127) / 255 = 100.
            auto mul = [](Uint32 v, Uint8 m) { return (v * m + 127) / 255; };
            to[x] = (mul(p >> 24, tint.a) << 24) | (mul((p >> 16) & 0xFF, tint.r) << 16) |
                    (mul((p >> 8) & 0xFF, tint.g) << 8) | mul(p & 0xFF, tint.b);
        }
    }
    CachedTexture t = makeTexture(r_, copy.get());
    t.pixels = copy;
    return t;
}

// A block of one colour, kept among the sprite textures. The key holds the colour but not w and h,
// so callers must agree on one size: the first one made is returned for later requests. A failure
// is not recorded, and the next call tries again.
const CachedTexture* SpriteCache::tile(SDL_Color c, int w, int h) {
    std::string key = "\x01tile";
    appendRaw(key, c);
    if (const CachedTexture* t = textures_.find(key)) return t;
    SurfacePtr surf(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surf) return nullptr;
    SDL_FillRect(surf.get(), nullptr, SDL_MapRGBA(surf->format, c.r, c.g, c.b, c.a));
    CachedTexture made = makeTexture(r_, surf.get());
    if (!made.tex) return nullptr;
    return &textures_.insert(std::move(key), std::move(made));
}

}  // namespace engine
