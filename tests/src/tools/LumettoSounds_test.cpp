// The effects that lumetto-sounds puts into the app package.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/Package.h"

namespace {

// Both tests walk this list, so a new effect gets the format checks and the decode check once its
// name is added here.
const char* const kEffects[] = {"correct.wav", "incorrect.wav", "coin.wav", "click.wav", "timeout.wav"};

// Builds a little-endian number by starting at the highest byte and shifting down to the lowest:
// 44 AC 00 00 gives 0xAC44, which is 44100. At most four bytes fit, and the caller must keep at +
// bytes within b.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
    return v;
}

class LumettoSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = engine::Package::open(LUMETTO_PACKAGE);
        // A fatal failure here keeps the test body from running, so the tests can use package
        // without a null check.
        ASSERT_TRUE(opened) << opened.error();
        package = std::make_unique<engine::Package>(std::move(*opened));
    }
    std::unique_ptr<engine::Package> package;
};

TEST_F(LumettoSoundsTest, EachEffectIsShortMonoSixteenBitPcmThatFadesAtBothEndsWithoutClipping) {
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        auto wav = package->read(std::string("assets/sounds/") + name);
        ASSERT_TRUE(wav);
        const auto& b = *wav;
        // The header reads below reach byte 43, so a shorter file has to stop the test here.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(le(b, 4, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le(b, 20, 2), 1u);  // PCM
        EXPECT_EQ(le(b, 22, 2), 1u);  // mono
        EXPECT_EQ(le(b, 24, 4), 44100u);
        EXPECT_EQ(le(b, 34, 2), 16u);
        ASSERT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        const size_t count = le(b, 40, 4) / 2;
        // Keeps the sample loop inside the buffer and rules out further chunks after the samples.
        ASSERT_EQ(44 + count * 2, b.size());
        const double seconds = double(count) / 44100;
        EXPECT_GE(seconds, 0.1);
        EXPECT_LE(seconds, 0.6);

        int peak = 0;
        std::vector<int> s(count);
        for (size_t i = 0; i < count; ++i) {
            // The cast brings back the sign: 0xFFFF reads as 65535 and becomes -1.
            s[i] = int16_t(le(b, 44 + 2 * i, 2));
            peak = std::max(peak, std::abs(s[i]));
        }
        EXPECT_GT(peak, 8000);   // audible
        EXPECT_LT(peak, 32000);  // headroom: nothing clips
        EXPECT_LT(std::abs(s.front()), 200);
        EXPECT_LT(std::abs(s.back()), 200);
    }
}

TEST_F(LumettoSoundsTest, EachEffectDecodesThroughTheMixer) {
    // The 0 leaves a driver already chosen in the environment alone.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    for (const char* name : kEffects) {
        auto wav = package->read(std::string("assets/sounds/") + name);
        ASSERT_TRUE(wav) << name;
        // The final 1 hands the SDL_RWops to the mixer to close. It only points into wav, which
        // therefore has to outlive this call.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav->data(), int(wav->size())), 1);
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (chunk) {
            EXPECT_GT(chunk->alen, 0u) << name;
            Mix_FreeChunk(chunk);
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
