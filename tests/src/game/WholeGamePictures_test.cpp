// A whole seeded game drawn as a window draws it: every 10th frame, as painted (only what changed,
// layers kept, even fills folded), must be the frame a full repaint drawing every call makes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "Autoplay.h"
#include "common/Logs.h"
#include "engine/core/Random.h"
#include "engine/render/sdl/Renderer.h"
#include "support/EngineFixture.h"

namespace {

class WholeGamePictures : public EngineFixture {
protected:
    engine::EngineConfig::Display display() const override { return engine::EngineConfig::Display::Offscreen; }
    void SetUp() override {
        engine::random::setSeed(1);
        EngineFixture::SetUp();
        Logs::isDebug = false;
        prefs().setString("IDIOMA", "en");
    }
    void TearDown() override {
        Logs::isDebug = true;
        EngineFixture::TearDown();
        engine::random::setSeed(std::nullopt);
    }
    static std::vector<uint8_t> pixelsOf(SDL_Surface* s) {
        std::vector<uint8_t> out;
        for (int y = 0; s && y < s->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            out.insert(out.end(), row, row + s->w * 4);
        }
        return out;
    }
};

TEST_F(WholeGamePictures, EveryTenthFrameOfAGameMatchesAFullRepaintOfEveryCall) {
    Autoplay autoplay(*eng, 1, 7, 0.8);
    eng->openScene("MainScene");
    engine::Renderer& r = *eng->renderer();
    int compared = 0, partial = 0;
    for (uint64_t n = 1; !eng->quitRequested() && n < 60 * 300; ++n) {
        if (n % 10) {
            frames(1);
            continue;
        }
        std::vector<uint8_t> painted;
        eng->captureScreen([&](SDL_Surface* s) { painted = pixelsOf(s); });
        frames(1);
        ASSERT_FALSE(painted.empty());
        partial += !r.lastFrameWasFull();
        // The same frame drawn the long way: every call over the whole screen, no fill folded.
        r.setFoldsEvenFills(false);
        eng->drawNow();
        SDL_Surface* s = r.readFrame();
        const std::vector<uint8_t> full = pixelsOf(s);
        SDL_FreeSurface(s);
        r.setFoldsEvenFills(true);
        ASSERT_TRUE(painted == full) << "frame " << n << " of " << eng->sceneName();
        ++compared;
    }
    EXPECT_EQ(autoplay.gamesPlayed(), 1) << "the game reached its results";
    // Most frames are painted in part: otherwise this compares two full repaints.
    EXPECT_GT(partial, compared / 2);
}

}  // namespace
