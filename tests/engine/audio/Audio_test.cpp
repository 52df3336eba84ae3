#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

// The game plays thousands of clips a session: only a test keeps the list of what played.
TEST(Audio, ClipsPlayedAreRecordedOnlyWhenATestAsks) {
    engine::Audio audio(nullptr, false);
    for (int i = 0; i < 100; ++i) audio.play("assets/sounds/correct.wav", 1.f);
    EXPECT_TRUE(audio.played.empty());
    audio.recordPlays = true;
    audio.play("assets/sounds/wrong.wav", 1.f);
    EXPECT_EQ(audio.played, std::vector<std::string>{"assets/sounds/wrong.wav"});
}

// Without SDL2_mixer the game runs on in silence, with one line saying why. The device is looked
// for only when first wanted (not while the first frame waits), and once.
TEST(Audio, WithoutTheMixerLibraryItPlaysSilently) {
    std::vector<std::string> lines;
    auto previous = engine::log::setSink([&](engine::log::Level, const std::string& t) { lines.push_back(t); });
    {
        engine::Audio audio(nullptr, true, "libSDL2_mixer-absent.so.9");
        EXPECT_TRUE(lines.empty()) << "the device is not opened with the engine";
        EXPECT_FALSE(audio.hasDevice());
        audio.recordPlays = true;
        audio.play("assets/sounds/correct.wav", 1.f);
        audio.openDevice();
        audio.play("assets/sounds/correct.wav", 1.f);
        audio.stopAll();
        EXPECT_EQ(audio.played.size(), 2u);
    }
    engine::log::setSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("audio: cannot load libSDL2_mixer-absent.so.9"), std::string::npos) << lines[0];
}
