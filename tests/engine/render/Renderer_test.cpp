/*
 * Exercises the SDL renderer by drawing into a 540 x 960 offscreen surface and reading the pixels
 * back. A shared fixture sets up the backend, the renderer and a log sink, serves sprites from an
 * in-memory map and fonts from disk, and drops the renderer before the backend. Tests draw in
 * reference units, grab a frame, convert the expected rectangle to output pixels at half scale,
 * then count ink inside and outside it or probe single pixels. Damage and cache tests instead
 * compare two frames byte for byte, so the first must be grabbed before the renderer is
 * invalidated or switched. Log lines collected by the sink show which failures were reported, and
 * how often.
 */
#include "engine/render/sdl/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/render/offscreen/OffscreenBackend.h"
#include "engine/render/sdl/Backend.h"

namespace engine {
namespace {

// SetUp passes this to setView and out() applies it to expected rectangles, so it must stay in
// step with the surface size given to the backend.
constexpr float kScale = 0.5f;  // reference 1080 x 1920 onto 540 x 960
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
// The trailing slash matters: load() appends the file name directly.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/noto/";

// Four quadrants of distinct greys (255, 128 / 64, 192), twice as wide as high.
constexpr const char* kQuadsSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 2 1">)"
    R"(<rect x="0" y="0" width="1" height="0.5" fill="#ffffff"/><rect x="1" y="0" width="1" height="0.5" fill="#808080"/>)"
    R"(<rect x="0" y="0.5" width="1" height="0.5" fill="#404040"/><rect x="1" y="0.5" width="1" height="0.5" fill="#c0c0c0"/>)"
    R"(</svg>)";

// Builds the raster twin of kQuadsSvg, with the same size and the same greys in the same places,
// so one table of probes serves both sprite formats.
std::vector<uint8_t> quadsPng() {
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32);
    const std::pair<SDL_Rect, Uint8> quads[] = {
        {{0, 0, 10, 5}, 255}, {{10, 0, 10, 5}, 128}, {{0, 5, 10, 5}, 64}, {{10, 5, 10, 5}, 192}};
    for (const auto& [rect, grey] : quads) SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, grey, grey, grey, 255));
    std::vector<uint8_t> buf;
    std::string err;
    EXPECT_TRUE(engine::encodePng(s, buf, &err)) << err;
    SDL_FreeSurface(s);
    return buf;
}

// A captured picture as packed rows without padding. It stays 0 x 0 with no pixels when the
// capture fails.
struct Frame {
    int w = 0, h = 0;
    std::vector<SDL_Color> px;
    // No bounds check, so x and y must lie inside the frame. In a frame 540 wide, (3, 2) is index
    // 2 * 540 + 3 = 1083.
    SDL_Color at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
    // Not the white background.
    bool ink(int x, int y) const {
        // One channel below 215 is enough, so pure red counts through its green and blue. The
        // lightest edge pixels of smoothed text, 215 and up in each channel, do not count.
        const SDL_Color c = at(x, y);
        return c.r < 215 || c.g < 215 || c.b < 215;
    }
};

struct Box {
    // The start values are inverted so that the first ink pixel replaces all four. With count 0
    // the corners mean nothing, so check the count before using them.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
    int count = 0;
};

// Ink inside (or outside) an output rectangle.
Box inkBox(const Frame& f, const SDL_Rect& r, bool inside = true) {
    Box b;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            // The rectangle is half open: x 100 and w 400 cover columns 100 to 499. A rectangle of
            // zero width therefore holds no pixel, and the whole frame counts as outside.
            const bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            if (in != inside || !f.ink(x, y)) continue;
            b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            ++b.count;
        }
    return b;
}

// Bands of rows holding ink, and how far right the first band reaches.
struct Lines {
    int count = 0;
    int firstRight = -1;
};
// Scans rows from the top and starts a new band when an inked row follows a blank one. Text lines
// whose ink touches vertically would merge into one band, so callers need enough line spacing.
Lines inkLines(const Frame& f) {
    Lines lines;
    bool previous = false;
    for (int y = 0; y < f.h; ++y) {
        int right = -1;
        for (int x = 0; x < f.w; ++x)
            if (f.ink(x, y)) right = x;
        // right stays -1 on a row without ink, which is what marks the row as blank.
        const bool row = right >= 0;
        if (row && !previous) ++lines.count;
        // Only rows of the first band count here, and the widest of them wins, since a single row
        // may miss the last glyph.
        if (row && lines.count == 1) lines.firstRight = std::max(lines.firstRight, right);
        previous = row;
    }
    return lines;
}

// Converts reference units to output pixels, truncating each value by itself: {100, 400, 800, 400}
// becomes {50, 200, 400, 200}, while an x of 201 gives 100.
SDL_Rect out(const RectF& r) {
    return {static_cast<int>(r.x * kScale), static_cast<int>(r.y * kScale), static_cast<int>(r.w * kScale),
            static_cast<int>(r.h * kScale)};
}

// Allows 12 per channel for blending and scaling, and ignores alpha. The test greys 64, 128, 192
// and 255 lie at least 63 apart, so the tolerance cannot mix them up.
bool near(SDL_Color c, int r, int g, int b) {
    return std::abs(c.r - r) <= 12 && std::abs(c.g - g) <= 12 && std::abs(c.b - b) <= 12;
}

// Fixture created anew for each test, so sprites, logs and renderer caches do not carry over from
// one test to the next.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        backend_ = OffscreenBackend::create(540, 960, &err);
        ASSERT_TRUE(backend_) << err;
        // strlen leaves out the terminating zero, so the renderer receives the SVG text alone.
        files_["assets/art/quads.svg"] = std::vector<uint8_t>(kQuadsSvg, kQuadsSvg + std::strlen(kQuadsSvg));
        files_["assets/art/quads.png"] = quadsPng();
        // The loader looks in files_ when it is called, so a test can still add sprites after
        // SetUp, before their first use.
        renderer_ = std::make_unique<Renderer>(backend_->renderer(), [this](const std::string& n) { return load(n); });
        renderer_->setView(kScale, 0, 0);
        renderer_->clear(kWhite);
        // Installed last, so logs_ holds only what is logged after setup. The sink captures this,
        // so it must be taken out before the fixture dies.
        previousSink_ = log::setSink([this](log::Level, const std::string& t) { logs_.push_back(t); });
    }
    void TearDown() override {
        // The renderer draws through the backend's SDL renderer, so it goes while the backend is
        // still alive.
        renderer_.reset();
        log::setSink(std::move(previousSink_));
    }

    // Stands in for the asset loader: names under fonts/ are read from the system font folder and
    // other names are looked up in files_. An unknown name or an unreadable font gives nullopt.
    std::optional<std::vector<uint8_t>> load(const std::string& name) {
        // rfind with position 0 tests only for a prefix. The substr(6) below then drops the six
        // characters of "fonts/".
        if (name.rfind("fonts/", 0) == 0) {
            std::ifstream in(kFontDir + name.substr(6), std::ios::binary);
            if (!in) return std::nullopt;
            return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        }
        auto it = files_.find(name);
        if (it == files_.end()) return std::nullopt;
        return it->second;
    }

    // A frame of a round clock filled clockwise to `amount` over a plain background, with a label.
    void drawClock(const RectF& clock, float amount, const char* label = nullptr) {
        ImageStyle back;
        back.color = {0.2f, 0.3f, 0.6f, 1};
        ImageStyle face;
        face.sprite = "assets/art/quads.svg";
        face.fill = FillMethod::Radial360;
        face.fillAmount = amount;
        renderer_->beginFrame(kBlack);
        // The backdrop spans the whole view, so pixels the face gives up when its amount falls
        // must turn back to this blue. A leftover would show in the comparison with a full
        // repaint.
        renderer_->drawImage({0, 0, 1080, 1920}, back);
        renderer_->drawImage(clock, face);
        if (label) renderer_->drawText(clock, label, plain(90));
        renderer_->endFrame();
    }

    // The frame drawn now, then the same frame drawn by a full repaint: they must be the same.
    void expectSameAsAFullRepaint(const std::function<void()>& draw, float amount) {
        // Must be grabbed before invalidate() and the redraw, which overwrite it. The draw passed
        // in has to repeat the last frame exactly, or the comparison says nothing about damage.
        const Frame partial = grab();
        renderer_->invalidate();
        draw();
        const Frame full = grab();
        // Equal sizes keep memcmp within both buffers. A failure here returns from this helper
        // only, and the calling test goes on.
        ASSERT_EQ(partial.px.size(), full.px.size());
        // Compares all four channels with no tolerance, so one stale or twice-blended pixel fails.
        EXPECT_EQ(0, std::memcmp(partial.px.data(), full.px.data(), full.px.size() * sizeof(SDL_Color))) << amount;
    }

    // Copies the surface into a Frame and frees it, as capture() hands over ownership. A failed
    // capture yields an empty frame.
    Frame grab() {
        Frame f;
        SDL_Surface* s = backend_->capture();
        if (!s) return f;
        f.w = s->w, f.h = s->h;
        for (int y = 0; y < s->h; ++y) {
            // Rows are stepped by pitch, not by 4 * w, because a surface may pad its rows.
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) f.px.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
        }
        SDL_FreeSurface(s);
        return f;
    }

    // Clears to white first, so the ink in the returned frame belongs to this text alone.
    Frame drawAlone(const RectF& rect, std::string_view text, const TextStyle& style) {
        renderer_->clear(kWhite);
        renderer_->drawText(rect, text, style);
        return grab();
    }

    // Best fit is off so that the text is drawn at the size asked for. At a size of 64 that is 32
    // output pixels.
    static TextStyle plain(float size) {
        TextStyle s;
        s.size = size;
        s.color = kBlack;
        s.bestFit = false;
        return s;
    }

    // Declared before renderer_, so it is destroyed after it even without TearDown.
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Renderer> renderer_;
    std::map<std::string, std::vector<uint8_t>> files_;
    std::vector<std::string> logs_;
    log::Sink previousSink_;
};

// Ink must lie wholly inside the rect and near the edge or centre its alignment names. The rect is
// {50, 200, 400, 200} in output pixels, so centred ink is expected around x 250 and y 300.
TEST_F(RendererTest, TextStaysInsideItsRectWhereItsAlignmentPutsIt) {
    const RectF rect{100, 400, 800, 400};
    const SDL_Rect o = out(rect);
    const char* text = "Lumetto 42";
    const auto [measuredW, measuredH] = renderer_->measureText(text, 64, false);
    struct Case {
        HAlign h;
        VAlign v;
    };
    for (const Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Middle},
                         Case{HAlign::Right, VAlign::Bottom}, Case{HAlign::Left, VAlign::Bottom}}) {
        SCOPED_TRACE(testing::Message() << "align " << int(c.h) << "," << int(c.v));
        TextStyle s = plain(64);
        s.hAlign = c.h, s.vAlign = c.v;
        const Frame f = drawAlone(rect, text, s);
        const Box in = inkBox(f, o), outside = inkBox(f, o, false);
        // Stops here on a blank frame, as the corners of an empty Box would make the checks below
        // meaningless.
        ASSERT_GT(in.count, 100);
        EXPECT_EQ(outside.count, 0);
        const int cx = (in.x0 + in.x1) / 2, cy = (in.y0 + in.y1) / 2;
        if (c.h == HAlign::Left) {
            // A few pixels are allowed for the blank margin a glyph carries at its side.
            EXPECT_LE(in.x0 - o.x, 4);
        }
        if (c.h == HAlign::Center) {
            EXPECT_NEAR(cx, o.x + o.w / 2, 3);
        }
        if (c.h == HAlign::Right) {
            // x1 is inclusive, so it is compared with the last column of the rect, 50 + 400 - 1 =
            // 449.
            EXPECT_LE(o.x + o.w - 1 - in.x1, 4);
        }
        // The line box holds room above capitals and below the baseline (about a third of the size each).
        if (c.v == VAlign::Top) {
            EXPECT_GE(in.y0 - o.y, 4);
            EXPECT_LE(in.y0 - o.y, 16);
        }
        if (c.v == VAlign::Middle) {
            // The tolerance is wider than the 3 used across: this text has no descenders, so the
            // middle of its ink need not be the middle of its line box.
            EXPECT_NEAR(cy, o.y + o.h / 2, 8);
        }
        if (c.v == VAlign::Bottom) {
            EXPECT_GE(o.y + o.h - 1 - in.y1, 4);
            EXPECT_LE(o.y + o.h - 1 - in.y1, 16);
        }
        // measureText gives the advance box, in reference pixels, of what was drawn.
        EXPECT_NEAR(measuredW * kScale, in.x1 - in.x0 + 1, 6);
        // Height is only bounded from below, because the line box also includes room that the
        // letters leave blank.
        EXPECT_GE(measuredH * kScale, in.y1 - in.y0 + 1);
    }
}

// At size 120 the text is far wider than 800 units, so without best fit it spills. Best fit
// shrinks it, but not below 40%, here a size of 48, so the narrow rect still overflows.
TEST_F(RendererTest, BestFitShrinksTextIntoItsRectDownToAFloor) {
    const RectF wide{100, 400, 800, 120}, narrow{100, 400, 400, 120};
    struct Case {
        RectF rect;
        bool bestFit, wrap;
        bool overflows;
    };
    const Case cases[] = {
        {wide, false, false, true},
        {wide, true, false, false},
        {wide, true, true, false},
        {narrow, true, false, true},  // would need less than 40% of the size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.w << " bestFit " << c.bestFit << " wrap " << c.wrap);
        TextStyle s = plain(120);
        s.bestFit = c.bestFit, s.wrap = c.wrap;
        const Frame f = drawAlone(c.rect, "Congratulations, champion!", s);
        EXPECT_GT(inkBox(f, out(c.rect)).count, 100);
        // Compared both ways: text that should fit must leave nothing outside, and text that
        // cannot fit must really spill, which shows that the rect does not clip it.
        EXPECT_EQ(inkBox(f, out(c.rect), false).count > 0, c.overflows);
    }
}

TEST_F(RendererTest, ThaiAndMixedTextDrawWithBothFonts) {
    const RectF rect{40, 400, 1000, 300};
    for (const char* text : {"น้ำ สวัสดี", "Level 5 ระดับ", "Привет, мир"}) {
        SCOPED_TRACE(text);
        EXPECT_GT(inkBox(drawAlone(rect, text, plain(64)), out(rect)).count, 100);
    }
    // Drawn with Noto Sans, Thai would come out as missing-glyph boxes, like unassigned code points do.
    for (const std::string thai : {"ระดับ", "สวัสดี"}) {
        SCOPED_TRACE(thai);
        std::string boxes;
        // Thai letters take three bytes each in UTF-8, so this adds one unassigned code point per
        // letter: the 15 bytes of the first word give 5 boxes.
        for (size_t i = 0; i < thai.size(); i += 3) boxes += "\u0378";
        const Frame a = drawAlone(rect, thai, plain(64)), b = drawAlone(rect, boxes, plain(64));
        int differing = 0;
        // Black text on white is grey throughout, so the red channel alone tells the pixels apart.
        for (size_t i = 0; i < a.px.size(); ++i) differing += a.px[i].r != b.px[i].r;
        EXPECT_GT(differing, 200);
    }
    // Shaped as Thai, the tone mark sits well above the NIKHAHIT of SARA AM instead of on it.
    const int em = 48;  // output pixels at size 96
    // y0 is the topmost inked row, so a higher mark gives a smaller value.
    const int withTone = inkBox(drawAlone(rect, "น้ำ", plain(96)), out(rect)).y0;
    const int without = inkBox(drawAlone(rect, "นำ", plain(96)), out(rect)).y0;
    // 48 * 15 / 100 is 7 in integers, so the tone mark must raise the top of the ink by at least 8
    // pixels.
    EXPECT_GT(without - withTone, em * 15 / 100);
    // The message is only evaluated on failure, when logs_ has a first entry.
    EXPECT_TRUE(logs_.empty()) << logs_.front();
}

// Counts ink bands to see where lines break. Most line counts are given as a range because the
// exact break depends on glyph widths, while explicit newlines break the text even with wrapping
// off.
TEST_F(RendererTest, WrapsAtSpacesBetweenThaiWordsAndInsideLongWords) {
    const std::string words = "one two three four five six seven";
    const std::string thai = "กขคงจฉชซดตถทธนบปผฝพฟภมยรลวสหอฮ";  // no words: breaks between clusters
    const std::string sentence = "ผมชอบกินข้าวผัดกับไข่ดาวทุกวันตอนเช้า";
    struct Case {
        std::string text;
        float width;
        bool wrap;
        int minLines, maxLines;
        float firstLineShare = 0;  // of the width, at least
    };
    const Case cases[] = {
        {words, 1000, true, 1, 1},
        {words, 300, true, 3, 5},
        {words, 300, false, 1, 1},
        {"first\nsecond", 1000, true, 2, 2},
        {"first\nsecond", 1000, false, 2, 2},
        {thai, 300, true, 3, 6},
        // Thai breaks between dictionary words: a sentence need not move whole to the next line.
        {"ab " + sentence, 300, true, 2, 9, 0.6f},
        {"Supercalifragilisticexpialidocious", 300, true, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.width << (c.wrap ? " wrapped" : ""));
        // The rect is 1600 units high so that wrapped lines have room and only the width decides
        // the breaks.
        const RectF rect{100, 100, c.width, 1600};
        TextStyle s = plain(48);
        s.wrap = c.wrap, s.hAlign = HAlign::Left, s.vAlign = VAlign::Top;
        const Frame f = drawAlone(rect, c.text, s);
        const Lines lines = inkLines(f);
        EXPECT_GE(lines.count, c.minLines);
        EXPECT_LE(lines.count, c.maxLines);
        // For the 300 unit case with a share of 0.6, the first line must reach at least 90 of the
        // 150 output pixels. Moving the whole Thai sentence down would leave just "ab" there. The
        // other cases pass 0.
        EXPECT_GE(lines.firstRight - out(rect).x, c.firstLineShare * out(rect).w);
        // Without wrapping a long line may run past the rect, so only wrapped text is held to it.
        if (c.wrap) {
            EXPECT_EQ(inkBox(f, out(rect), false).count, 0);
        }
    }
}

// Probes sit just on either side of each fill edge. For a horizontal half of the 200 pixel wide
// rect, share 0.46 lands on column 92 and must be filled, and 0.54 on column 108 must not.
TEST_F(RendererTest, FillShowsOnlyTheVisibleShareOfASolidRect) {
    const RectF rect{200, 200, 400, 400};
    const SDL_Rect o = out(rect);
    struct Probe {
        float x, y;  // share of the rect
        bool filled;
    };
    struct Case {
        const char* name;
        FillMethod fill;
        float amount, radius;
        std::vector<Probe> probes;
    };
    // Radial fills start at twelve o'clock: a quarter covers the top right, and three quarters end
    // at nine o'clock, between the probes at heights 0.55 and 0.45. A radius of 100 is 50 output
    // pixels, so the probe 2 pixels in from both sides of a corner falls outside the arc.
    const Case cases[] = {
        {"no fill ignores the amount", FillMethod::None, 0.3f, 0, {{0.02f, 0.02f, true}, {0.98f, 0.98f, true}}},
        {"horizontal half",
         FillMethod::Horizontal,
         0.5f,
         0,
         {{0.02f, 0.5f, true}, {0.46f, 0.98f, true}, {0.54f, 0.02f, false}, {0.98f, 0.5f, false}}},
        {"vertical half from the bottom",
         FillMethod::Vertical,
         0.5f,
         0,
         {{0.5f, 0.98f, true}, {0.02f, 0.54f, true}, {0.98f, 0.46f, false}, {0.5f, 0.02f, false}}},
        {"radial quarter from the top, clockwise",
         FillMethod::Radial360,
         0.25f,
         0,
         {{0.75f, 0.25f, true}, {0.55f, 0.05f, true}, {0.45f, 0.05f, false}, {0.75f, 0.75f, false}}},
        {"radial three quarters",
         FillMethod::Radial360,
         0.75f,
         0,
         {{0.75f, 0.75f, true},
          {0.25f, 0.75f, true},
          {0.05f, 0.55f, true},
          {0.05f, 0.45f, false},
          {0.25f, 0.25f, false}}},
        {"empty", FillMethod::Horizontal, 0, 0, {{0.02f, 0.5f, false}, {0.5f, 0.5f, false}}},
        {"amount clamped to full", FillMethod::Horizontal, 2, 0, {{0.02f, 0.5f, true}, {0.98f, 0.5f, true}}},
        {"rounded corners",
         FillMethod::None,
         1,
         100,
         {{0.01f, 0.01f, false}, {0.99f, 0.99f, false}, {0.5f, 0.01f, true}, {0.01f, 0.5f, true}}},
        {"rounded bar half full",
         FillMethod::Horizontal,
         0.5f,
         100,
         {{0.01f, 0.01f, false}, {0.3f, 0.5f, true}, {0.7f, 0.5f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer_->clear(kWhite);
        ImageStyle s;
        s.color = {1, 0, 0, 1};
        s.fill = c.fill, s.fillAmount = c.amount, s.cornerRadius = c.radius;
        renderer_->drawImage(rect, s);
        const Frame f = grab();
        EXPECT_EQ(inkBox(f, o, false).count, 0);
        for (const Probe& p : c.probes) {
            const SDL_Color px = f.at(o.x + static_cast<int>(p.x * o.w), o.y + static_cast<int>(p.y * o.h));
            // An equality, so a probe fails both when it lacks red and when red reaches a place
            // that should be empty.
            EXPECT_EQ(near(px, 255, 0, 0), p.filled) << "at " << p.x << "," << p.y;
            if (!p.filled) {
                // Not being red is not enough: an empty spot must still show the white background,
                // with nothing half blended into it.
                EXPECT_TRUE(near(px, 255, 255, 255)) << "at " << p.x << "," << p.y;
            }
        }
    }
}

// Runs the same table over the SVG and the PNG, and finds out from the greys of the quadrants
// which part of the sprite landed where.
TEST_F(RendererTest, SpritesAreTintedCroppedByFillAndKeepTheirAspect) {
    struct Probe {
        float x, y;
        int r, g, b;
    };
    struct Case {
        const char* name;
        RectF rect;
        Color tint;
        FillMethod fill;
        float amount;
        bool preserveAspect;
        std::vector<Probe> probes;
    };
    const RectF wide{200, 200, 400, 200}, square{200, 200, 400, 400};
    const Color green{0, 1, 0, 1};
    // The tint multiplies the sprite, so green over grey 128 gives (0, 128, 0). In the horizontal
    // half, share 0.45 must show the left quadrant's 64, where a squashed sprite would show 192.
    // With its aspect kept, the 2:1 sprite fills only heights 0.25 to 0.75 of the square, so
    // probes at 0.1 and 0.9 stay white.
    const Case cases[] = {
        {"whole",
         wide,
         green,
         FillMethod::None,
         1,
         false,
         {{0.25f, 0.25f, 0, 255, 0}, {0.75f, 0.25f, 0, 128, 0}, {0.25f, 0.75f, 0, 64, 0}, {0.75f, 0.75f, 0, 192, 0}}},
        {"another tint",
         wide,
         {1, 0, 0, 1},
         FillMethod::None,
         1,
         false,
         {{0.25f, 0.25f, 255, 0, 0}, {0.75f, 0.75f, 192, 0, 0}}},
        // Cropped, not squashed: the visible half is the sprite's left half.
        {"horizontal half",
         wide,
         green,
         FillMethod::Horizontal,
         0.5f,
         false,
         {{0.1f, 0.25f, 0, 255, 0}, {0.45f, 0.75f, 0, 64, 0}, {0.75f, 0.5f, 255, 255, 255}}},
        {"vertical half from the bottom",
         wide,
         green,
         FillMethod::Vertical,
         0.5f,
         false,
         {{0.25f, 0.75f, 0, 64, 0}, {0.75f, 0.55f, 0, 192, 0}, {0.5f, 0.25f, 255, 255, 255}}},
        {"radial quarter",
         wide,
         green,
         FillMethod::Radial360,
         0.25f,
         false,
         {{0.75f, 0.25f, 0, 128, 0}, {0.25f, 0.25f, 255, 255, 255}, {0.75f, 0.75f, 255, 255, 255}}},
        {"stretched to a square",
         square,
         green,
         FillMethod::None,
         1,
         false,
         {{0.25f, 0.05f, 0, 255, 0}, {0.75f, 0.95f, 0, 192, 0}}},
        {"aspect kept in a square",
         square,
         green,
         FillMethod::None,
         1,
         true,
         {{0.25f, 0.1f, 255, 255, 255},
          {0.25f, 0.3f, 0, 255, 0},
          {0.75f, 0.7f, 0, 192, 0},
          {0.75f, 0.9f, 255, 255, 255}}},
    };
    for (const char* sprite : {"assets/art/quads.svg", "assets/art/quads.png"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << sprite << ": " << c.name);
            renderer_->clear(kWhite);
            ImageStyle s;
            s.sprite = sprite;
            s.color = c.tint;
            s.fill = c.fill, s.fillAmount = c.amount, s.preserveAspect = c.preserveAspect;
            renderer_->drawImage(c.rect, s);
            const Frame f = grab();
            const SDL_Rect o = out(c.rect);
            EXPECT_EQ(inkBox(f, o, false).count, 0);
            for (const Probe& p : c.probes) {
                const SDL_Color px = f.at(o.x + static_cast<int>(p.x * o.w), o.y + static_cast<int>(p.y * o.h));
                EXPECT_TRUE(near(px, p.r, p.g, p.b))
                    << "at " << p.x << "," << p.y << ": " << int(px.r) << " " << int(px.g) << " " << int(px.b);
            }
        }
    }
    // Covers both formats and all cases, so drawing a valid sprite must not log at all.
    EXPECT_TRUE(logs_.empty());
}

// Covers a name the loader does not know and bytes that neither format can decode.
TEST_F(RendererTest, MissingOrBrokenSpriteDrawsTheTintAndIsLoggedOnce) {
    const char* text = "this is not an image";
    files_["assets/art/broken.png"] = std::vector<uint8_t>(text, text + std::strlen(text));
    files_["assets/art/broken.svg"] = files_["assets/art/broken.png"];
    const std::vector<std::string> names = {"assets/art/absent.svg", "assets/art/broken.png", "assets/art/broken.svg"};
    const RectF rect{200, 200, 400, 400};
    const SDL_Rect o = out(rect);
    // The second round draws the same names again: the tint must still appear, but the log must
    // not grow beyond one line per name.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            renderer_->clear(kWhite);
            ImageStyle s;
            s.sprite = name;
            s.color = {0, 0, 1, 1};
            renderer_->drawImage(rect, s);
            const Frame f = grab();
            // Probes near two opposite corners, to show that the tint covers the whole rect.
            EXPECT_TRUE(near(f.at(o.x + 2, o.y + 2), 0, 0, 255));
            EXPECT_TRUE(near(f.at(o.x + o.w - 3, o.y + o.h - 3), 0, 0, 255));
            EXPECT_EQ(inkBox(f, o, false).count, 0);
        }
    }
    // An assertion, because the loop below indexes logs_ by name. The lines come in the order of
    // the first round.
    ASSERT_EQ(logs_.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(logs_[i].rfind("renderer: ", 0), 0u) << logs_[i];
        EXPECT_NE(logs_[i].find(names[i]), std::string::npos) << logs_[i];
    }
}

TEST_F(RendererTest, CachedTextKeepsEachColourAndTheCacheStaysBounded) {
    const RectF rect{100, 400, 800, 200};
    // Draws the same word in a given colour and returns its ink count with the numbers of clearly
    // red and clearly dark pixels.
    auto inkOf = [&](Color color) {
        TextStyle s = plain(64);
        s.color = color;
        const Frame f = drawAlone(rect, "Score", s);
        int red = 0, dark = 0, all = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                if (!f.ink(x, y)) continue;
                const SDL_Color c = f.at(x, y);
                // The comparisons add 0 or 1. Smoothed edge pixels may fall in neither group,
                // which is why a third of the ink is enough below.
                ++all, red += c.r > 200 && c.g < 80, dark += c.r < 80 && c.g < 80;
            }
        return std::make_tuple(all, red, dark);
    };
    const auto [blackInk, blackRed, blackDark] = inkOf(kBlack);
    const auto [redInk, redRed, redDark] = inkOf({1, 0, 0, 1});
    // Black is drawn again after red, so a cached text handed back without regard to its colour
    // would show up in one of these three results.
    const auto [againInk, againRed, againDark] = inkOf(kBlack);
    EXPECT_GT(blackDark, blackInk / 3);
    EXPECT_EQ(blackRed, 0);
    EXPECT_GT(redRed, redInk / 3);
    EXPECT_EQ(redDark, 0);
    EXPECT_EQ(againInk, blackInk);
    EXPECT_EQ(againRed, 0);

    const size_t before = renderer_->cachedTextures();
    TextStyle s = plain(64);
    // Twice as many different strings as the cache may hold, so it must evict to stay within its
    // limit.
    for (size_t i = 0; i < 2 * Renderer::kTextCacheSize; ++i) renderer_->drawText(rect, "item " + std::to_string(i), s);
    EXPECT_GT(renderer_->cachedTextures(), before);
    EXPECT_LE(renderer_->cachedTextures(), Renderer::kTextCacheSize);
    // An evicted text is made again.
    EXPECT_EQ(std::get<0>(inkOf(kBlack)), blackInk);
}

// A solid black rect and a black text are drawn under each clip. Inside the rect the text adds no
// ink to the count, but anything escaping the clip shows up outside.
TEST_F(RendererTest, ClipKeepsDrawingInsideIt) {
    const RectF rect{200, 200, 400, 400};
    const SDL_Rect o = out(rect);
    ImageStyle solid;
    solid.color = {0, 0, 0, 1};
    struct Case {
        std::optional<RectF> clip;
        SDL_Rect inkExpected;  // output pixels
    };
    // The first clip keeps the left half, {100, 100, 100, 200} in output pixels. A clip of zero
    // width must hide everything rather than mean no clip, and the last case shows that a null
    // clip lifts the one before it.
    const Case cases[] = {
        {RectF{200, 200, 200, 400}, {o.x, o.y, o.w / 2, o.h}},
        {RectF{300, 300, 0, 100}, {0, 0, 0, 0}},
        {std::nullopt, o},
    };
    for (const Case& c : cases) {
        renderer_->clear(kWhite);
        renderer_->setClip(c.clip ? &*c.clip : nullptr);
        renderer_->drawImage(rect, solid);
        renderer_->drawText(rect, "Clipped text", plain(64));
        const Frame f = grab();
        EXPECT_EQ(inkBox(f, c.inkExpected, false).count, 0);
        // Every pixel must be inked, not just some: 100 * 200 = 20000 for the first case and 0 for
        // the empty clip.
        EXPECT_EQ(inkBox(f, c.inkExpected).count, c.inkExpected.w * c.inkExpected.h);
    }
    renderer_->setClip(nullptr);
}

// Art whose raster would take gigabytes is refused, with a log line, before anything is allocated.
TEST_F(RendererTest, HugeArtIsRefusedBeforeItIsRasterised) {
    const std::string tall =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 100000"><rect width="1" height="100000"/></svg>)";
    files_["assets/art/tall.svg"] = std::vector<uint8_t>(tall.begin(), tall.end());
    // A PNG header claiming 30000 x 30000 pixels, with nothing after it.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                'R',  0,   0,   0x75, 0x30, 0,    0,    0x75, 0x30, 8, 6, 0,  0,   0};
    files_["assets/art/huge.png"] = png;
    const RectF rect{200, 200, 400, 400};
    const SDL_Rect o = out(rect);
    for (const std::string name : {"assets/art/tall.svg", "assets/art/huge.png"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the count of one below applies to this sprite alone.
        logs_.clear();
        renderer_->clear(kWhite);
        ImageStyle s;
        s.sprite = name;
        s.color = {0, 0, 1, 1};
        renderer_->drawImage(rect, s);
        EXPECT_TRUE(near(grab().at(o.x + 2, o.y + 2), 0, 0, 255));  // the tint, as for a broken sprite
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find("more than 4096 on a side"), std::string::npos) << logs_[0];
        EXPECT_NE(logs_[0].find(name), std::string::npos) << logs_[0];
    }
}

// Best fit has to work within the padded area, not the full rect. The second half checks that a
// million characters without a space still draw something.
TEST_F(RendererTest, TextKeepsItsPaddingAndAHugeTextIsCut) {
    const RectF rect{100, 400, 800, 400};
    TextStyle s = plain(64);
    s.padding = 100;
    s.bestFit = true;
    const std::string words = "a question long enough to run from one edge of its card to the other";
    const Frame f = drawAlone(rect, words, s);
    // The rect less 100 on each side, which is {100, 250, 300, 100} in output pixels.
    const SDL_Rect inner = out(RectF{200, 500, 600, 200});
    EXPECT_GT(inkBox(f, inner).count, 100);
    EXPECT_EQ(inkBox(f, inner, false).count, 0);

    const std::string huge(1000000, 'x');
    EXPECT_GT(inkBox(drawAlone(rect, huge, plain(64)), out(rect)).count, 100);
    // One line in total, so the padded text above must not have logged anything either.
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("cut to"), std::string::npos) << logs_[0];
}

TEST_F(RendererTest, AFramePaintsOnlyWhatChangedAndMatchesAFullRepaint) {
    const RectF bg{0, 0, 1080, 1920}, clock{100, 100, 400, 200}, card{100, 600, 880, 600};
    ImageStyle back;
    back.color = {0.2f, 0.3f, 0.6f, 1};
    ImageStyle shade;
    shade.color = {1, 1, 1, 0.5f};
    shade.cornerRadius = 40;
    // Only the clock label depends on n, so two frames with the same n are identical and a new n
    // changes nothing but that text.
    auto drawFrame = [&](int n) {
        renderer_->beginFrame(kBlack);
        renderer_->drawImage(bg, back);
        renderer_->drawImage(card, shade);
        renderer_->drawText(card, "What is the capital of Portugal?", plain(64));
        renderer_->drawText(clock, std::to_string(200 - n), plain(90));
        renderer_->endFrame();
    };
    drawFrame(0);
    // There is no earlier frame to compare with, so the first one is painted whole.
    EXPECT_TRUE(renderer_->lastFrameWasFull());
    drawFrame(0);
    EXPECT_TRUE(renderer_->damage().empty());
    for (int n = 1; n < 4; ++n) {
        drawFrame(n);
        ASSERT_EQ(renderer_->damage().size(), 1u);
        const SDL_Rect d = renderer_->damage()[0];
        EXPECT_TRUE(SDL_HasIntersection(&d, &(const SDL_Rect&)out(clock)));
        // The damage must be smaller than the clock's own 200 x 100 pixels, so repainting the
        // whole label rect would fail.
        EXPECT_LT(d.w * d.h, out(clock).w * out(clock).h);
        const Frame partial = grab();
        renderer_->invalidate();
        // Repeats the same n, so the next pass again differs from the last drawn frame by one step
        // only.
        drawFrame(n);
        const Frame full = grab();
        ASSERT_EQ(partial.px.size(), full.px.size());
        EXPECT_EQ(0, std::memcmp(partial.px.data(), full.px.data(), full.px.size() * sizeof(SDL_Color)));
    }
}

// Runs that overlap no other are copied into a text's coverage rather than blended: the pixels
// are those of blending every run, in each script, in lines that touch and lines that overlap.
TEST_F(RendererTest, CopiedTextRunsDrawAsBlendedOnes) {
    struct Case {
        const char* text;
        float size;
        float lineSpacing;
        bool bold;
        HAlign align;
    };
    const Case cases[] = {
        {"4:86", 56, 1, false, HAlign::Center},
        {"0:07", 90, 1, true, HAlign::Right},
        {"Question time", 28, 1, false, HAlign::Left},
        {"Donaudampfschifffahrtsgesellschaft Kapitän", 64, 1, true, HAlign::Center},
        {"Съешь же ещё этих мягких французских булок", 48, 0.6f, false, HAlign::Center},
        {"น้ำใจ ภาษาไทย ที่นี่ กี่ปี", 60, 1, false, HAlign::Center},
        {"Score ๑๒๓ points ฿ ก่อน AVAT", 52, 1, true, HAlign::Left},
        {"fj Tg\nyj Wq\nÅ É", 70, 0.5f, false, HAlign::Right},
    };
    // Drawn twice per case, once on each path, with only setTextBlendOnly changed in between.
    const RectF rect{60, 200, 960, 700};
    for (const Case& c : cases) {
        TextStyle s = plain(c.size);
        s.lineSpacing = c.lineSpacing;
        s.bold = c.bold;
        s.hAlign = c.align;
        // Partly transparent, so a difference in coverage reaches the final pixels instead of
        // being hidden by solid black.
        s.color = {0.1f, 0.3f, 0.7f, 0.9f};
        renderer_->setTextBlendOnly(false);
        const Frame copied = drawAlone(rect, c.text, s);
        renderer_->setTextBlendOnly(true);
        const Frame blended = drawAlone(rect, c.text, s);
        renderer_->setTextBlendOnly(false);
        // Guards against two blank frames passing as equal.
        EXPECT_GT(inkBox(blended, out(rect)).count, 0) << c.text;
        ASSERT_EQ(copied.px.size(), blended.px.size());
        EXPECT_EQ(0, std::memcmp(copied.px.data(), blended.px.data(), copied.px.size() * sizeof(SDL_Color))) << c.text;
    }
}

// A clock that fills clockwise repaints only the wedge its fill moved through, forwards, backwards,
// to whole and back, and the frame is the same as a full repaint.
TEST_F(RendererTest, AMovingRadialFillRepaintsOnlyItsWedge) {
    const RectF clock{200, 200, 600, 300};
    // Gives the first step a frame to differ from; without it that step would be a full paint and
    // fail the check below.
    drawClock(clock, 0.1f, "12");
    const SDL_Rect whole = out(clock);
    struct Step {
        float amount;
        bool small;  // a step this short damages a sliver of the clock
    };
    // Each amount is a move from the one before it: 0.1 to 0.11 is a sliver forwards, 0.5 to 0.49
    // one backwards, and 1 to 0.995 opens a full clock. The long moves have no limit on their area
    // but must still match a full repaint.
    const Step steps[] = {{0.11f, true}, {0.5f, false},   {0.49f, true},  {1.f, false},  {0.995f, true},
                          {0.3f, false}, {0.3001f, true}, {0.f, false},   {0.7f, false}, {0.25f, false},
                          {0.26f, true}, {0.76f, false},  {0.751f, true}, {1.f, false}};
    for (const Step& step : steps) {
        drawClock(clock, step.amount, "12");
        ASSERT_FALSE(renderer_->lastFrameWasFull()) << step.amount;
        int area = 0;
        for (const SDL_Rect& d : renderer_->damage()) area += d.w * d.h;
        if (step.small) {
            // The clock is 300 x 150 output pixels, so a short step may damage fewer than 11250 of
            // them. Overlapping rectangles count twice in the sum.
            EXPECT_LT(area, whole.w * whole.h / 4) << step.amount;
        }
        // Redraws the same amount, so the following step still starts from this one.
        expectSameAsAFullRepaint([&] { drawClock(clock, step.amount, "12"); }, step.amount);
    }
}

// A clock not drawn at its art's exact size fills as a fan of textured triangles, which may touch a
// pixel beyond its box: emptying it leaves nothing behind.
TEST_F(RendererTest, AFanFilledClockOffItsExactSizeLeavesNothingWhenItEmpties) {
    renderer_->setView(0.5f, 0, 0);
    // At half scale this gives edges and sizes that end in half pixels, such as a width of 300.5,
    // so the box does not line up with the pixel grid.
    const RectF clock{201, 203, 601, 299};
    drawClock(clock, 0.2f);
    // Empties twice, from 0.8 and from 0.9, since wide fills have the most edge pixels to leave
    // behind.
    for (float amount : {0.35f, 0.8f, 0.f, 0.55f, 0.9f, 0.f}) {
        drawClock(clock, amount);
        expectSameAsAFullRepaint([&] { drawClock(clock, amount); }, amount);
    }
}

// Rasterised art kept between runs comes back the same; a damaged kept raster is made again.
TEST_F(RendererTest, KeptRastersDrawTheSameAndADamagedOneIsMadeAgain) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that share the temporary folder apart; leftovers under the
    // same name are removed next.
    const fs::path folder = fs::path(::testing::TempDir()) / ("lumetto-rasters-" + std::to_string(getpid()));
    fs::remove_all(folder);
    const RectF rect{200, 200, 400, 200};
    ImageStyle s;
    s.sprite = "assets/art/quads.svg";
    // Builds a new renderer each time, so nothing rasterised in memory survives and only the
    // folder links one call to the next. The cache folder must be set before the first draw of the
    // sprite.
    auto drawFresh = [&] {
        renderer_ = std::make_unique<Renderer>(backend_->renderer(), [this](const std::string& n) { return load(n); });
        renderer_->setView(kScale, 0, 0);
        renderer_->setRasterCache(folder.string());
        renderer_->clear(kWhite);
        renderer_->drawImage(rect, s);
        return grab();
    };
    const Frame first = drawFresh();
    // One sprite at one size leaves exactly one file, which the damage below relies on to pick the
    // right one.
    ASSERT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    const fs::path kept = fs::directory_iterator(folder)->path();
    EXPECT_EQ(drawFresh().px.size(), first.px.size());
    EXPECT_EQ(0, std::memcmp(drawFresh().px.data(), first.px.data(), first.px.size() * sizeof(SDL_Color)));
    // Reading an intact kept raster is silent; only a damaged one is reported.
    EXPECT_TRUE(logs_.empty());
    const auto whole = fs::file_size(kept);
    // Cut to half its length, so the file is too short for the pixels it should hold.
    fs::resize_file(kept, whole / 2);
    const Frame again = drawFresh();
    EXPECT_EQ(0, std::memcmp(again.px.data(), first.px.data(), first.px.size() * sizeof(SDL_Color)));
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("made again"), std::string::npos) << logs_[0];
    EXPECT_EQ(fs::file_size(kept), whole);  // kept again, whole

    // Damaged in place, its size and header whole: the pixels no longer match their hash.
    {
        // Opening for both reading and writing keeps the contents; writing alone would empty the
        // file. The block closes the stream, so the bytes are on disk before the next draw.
        std::fstream f(kept, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(whole / 2));
        f.put('\x5a').put('\x00').put('\x7f');
    }
    // Drops the line from the truncated file, so the count below covers only this second damage.
    logs_.clear();
    const Frame mended = drawFresh();
    EXPECT_EQ(0, std::memcmp(mended.px.data(), first.px.data(), first.px.size() * sizeof(SDL_Color)));
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("made again"), std::string::npos) << logs_[0];
    fs::remove_all(folder);
}

}  // namespace
}  // namespace engine
