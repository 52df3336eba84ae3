#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

// The game plays thousands of clips a session: only a test keeps the list of what played.
TEST(Audio, ClipsPlayedAreRecordedOnlyWhenATestAsks) {
    engine::Audio audio(nullptr, false);
    for (int i = 0; i < 100; ++i) audio.play("assets/sounds/correct.wav", 1.f);
    EXPECT_TRUE(audio.played.empty());
    audio.recordPlays = true;
    audio.play("assets/sounds/wrong.wav", 1.f);
    EXPECT_EQ(audio.played, std::vector<std::string>{"assets/sounds/wrong.wav"});
}
