#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Lru.h"
#include "engine/render/TextLayout.h"
#include "engine/render/sdl/Resources.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The game's four faces, opened from the package at each pixel size asked for, the most recent
// (face, size) pairs kept open.
class FontCache {
public:
    enum Face { Sans, SansBold, Thai, ThaiBold, kFaceCount };
    static constexpr size_t kOpenFonts = 24;

    explicit FontCache(ResourceLoader load);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The face for Latin or for Thai text at a size and weight, opened when first asked for, so that
    // a screen without Thai never opens the Thai faces. Either stands in for the other when its file
    // is missing, so text still shows; nullptr when neither can be read.
    TTF_Font* face(int px, bool bold, bool thai);

    // Widths and metrics of the faces at a weight, for the text layout.
    class Measure final : public text::TextMeasure {
    public:
        Measure(FontCache& cache, bool bold) : cache_(cache), bold_(bold) {}
        int width(const text::CodePoints& cps, size_t b, size_t e, int px) override;
        text::FontMetrics metrics(int px, bool latin, bool thai) override;

    private:
        FontCache& cache_;
        bool bold_;
        std::vector<text::Run> runs_;
    };

private:
    TTF_Font* font(Face face, int px);

    struct FontCloser {
        void operator()(TTF_Font* f) const;
    };
    ResourceLoader load_;
    bool ready_ = false;
    // Fonts are opened from memory: the bytes must outlive every TTF_Font made from them.
    std::array<std::vector<uint8_t>, kFaceCount> data_;
    std::array<bool, kFaceCount> tried_{};
    std::array<bool, kFaceCount> broken_{};
    Lru<std::unique_ptr<TTF_Font, FontCloser>> open_{kOpenFonts};
};

}  // namespace engine
