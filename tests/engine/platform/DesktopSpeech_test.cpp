#include "engine/platform/DesktopSpeech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

// Every read calls init then speak: the voice changes only with the language, and a change first
// silences what the old voice was saying.
TEST(DesktopSpeechTest, TheVoiceIsSetOncePerLanguageAndTheOldVoiceStopsFirst) {
    std::vector<std::string> calls;
    auto speech = engine::makeEspeakSpeech(
        {[&] { return calls.push_back("initialize"), true; },
         [&](const std::string& l) { return calls.push_back("voice " + l), true; }, [&] { calls.push_back("cancel"); },
         [&](const std::string& t) { calls.push_back("synth " + t); }, [&] { calls.push_back("terminate"); }});
    using V = std::vector<std::string>;
    ASSERT_TRUE(speech->init("fr-FR", ""));
    speech->speak("un");
    EXPECT_EQ(calls, (V{"initialize", "cancel", "voice fr", "synth un"}));
    calls.clear();
    ASSERT_TRUE(speech->init("fr-FR", ""));
    speech->speak("deux");
    EXPECT_EQ(calls, (V{"synth deux"})) << "same language: the voice is kept";
    calls.clear();
    ASSERT_TRUE(speech->init("de-DE", ""));
    EXPECT_EQ(calls, (V{"cancel", "voice de"}));
    calls.clear();
    speech->shutdown();
    ASSERT_TRUE(speech->init("de-DE", ""));  // a new start sets its voice again
    EXPECT_EQ(calls, (V{"cancel", "terminate", "initialize", "cancel", "voice de"}));
}

}  // namespace

namespace {

// Without espeak-ng reading aloud says nothing and fails no call after it.
TEST(DesktopSpeechTest, WithoutTheEspeakLibraryNothingIsSpoken) {
    std::vector<std::string> lines;
    auto previous = engine::log::setSink([&](engine::log::Level, const std::string& t) { lines.push_back(t); });
    auto speech = engine::makeEspeakSpeech(engine::realEspeakCalls("libespeak-absent.so.9"));
    EXPECT_FALSE(speech->init("fr-FR", ""));
    speech->speak("un");
    speech->stop();
    EXPECT_FALSE(speech->init("de-DE", "")) << "still off";
    speech->shutdown();
    engine::log::setSink(previous);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("speech: cannot load libespeak-absent.so.9"), std::string::npos) << lines[0];
}

}  // namespace
