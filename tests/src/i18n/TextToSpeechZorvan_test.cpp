/*
 * Checks reading aloud at two levels. The TextToSpeechTest cases run the service in an engine
 * whose speech object records its calls as lines such as "init", "stop" and "speak", and compare
 * those lines in order. EspeakVoiceTest uses the espeak-ng library itself, collects the samples
 * through a callback and measures them after a trip through a WAV file. Reading has to be switched
 * on with saveSound before anything is spoken, and the voice follows the language stored under
 * IDIOMA.
 */
#include "i18n/TextToSpeechZorvan.h"

#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TranslationFixture.h"
#include "engine/ui/Button.h"
#include "i18n/ButtonSpeak.h"
#include "i18n/Idioma.h"
#include "support/EngineFixture.h"

namespace {

// Starts each test with English stored, so a test that sets no language expects en-GB. The loaded
// translations are static state, which is why they are cleared both before and after a test.
class TextToSpeechTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Idioma::resetTranslations();
        prefs().setString("IDIOMA", "en");
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Idioma::resetTranslations();
    }
    // The scene has no speech service, so instance() must make one. Loading it under another name
    // serves to leave the screen that was open.
    void emptyScreen(const std::string& name = "TestScene") { load(R"({"objects": [{"name": "Canvas"}]})", name); }
    // Returns the recorder's own list by reference, so clearing it starts a new record.
    std::vector<std::string>& calls() { return speech->calls; }
};

TEST_F(TextToSpeechTest, ANewInstallationSpeaksNothingAndSilencesSpeech) {
    emptyScreen();
    frames(1);
    EXPECT_FALSE(TextToSpeechZorvan::isSound());
    TextToSpeechZorvan::instance()->read("Hello");
    TextToSpeechZorvan::instance()->readTraduccion("OK");
    // Each read still sends a stop while the setting is off, so two reads give two stops, with no
    // init and no speak between them.
    EXPECT_EQ(calls(), (std::vector<std::string>{"stop", "stop"}));
}

TEST_F(TextToSpeechTest, EachLanguageSpeaksWithItsOwnVoiceCatalanIncluded) {
    struct Case {
        const char* code;
        const char* locale;
    } cases[] = {{"es", "es-ES"}, {"ca", "ca-ES"}, {"en", "en-GB"}, {"fr", "fr-FR"}, {"it", "it-IT"}, {"de", "de-DE"},
                 {"pt", "pt-PT"}, {"hu", "hu-HU"}, {"ru", "ru-RU"}, {"ro", "ro-RO"}, {"pl", "pl-PL"}, {"nl", "nl-NL"},
                 {"th", "th-TH"}, {"no", "nb-NO"}, {"EN", "en-GB"}, {"RU", "en-GB"}, {"xx", "en-GB"}, {"", "en-GB"}};
    emptyScreen();
    TextToSpeechZorvan::saveSound(true);
    // The language is changed between reads without a new scene, so each read has to take the
    // stored code afresh and send its own init. Codes are matched with their case: ru gives ru-RU,
    // but RU falls back to en-GB like the unknown xx and the empty code. The code no becomes
    // nb-NO.
    for (const auto& c : cases) {
        prefs().setString("IDIOMA", c.code);
        calls().clear();
        TextToSpeechZorvan::instance()->read("x");
        EXPECT_EQ(calls(), (std::vector<std::string>{std::string("init ") + c.locale + " com.google.android.tts",
                                                     "stop", "speak x"}))
            << c.code;
    }
}

TEST_F(TextToSpeechTest, ANewTextInterruptsTheOneBeingReadAndAnAbsentTagIsReadAsItself) {
    emptyScreen();
    TextToSpeechZorvan::saveSound(true);
    auto* tts = TextToSpeechZorvan::instance();
    // The frame lets the new service start, which sends an init of its own. Clearing afterwards
    // leaves only the lines of the two reads.
    frames(1);
    calls().clear();
    tts->read("first");
    tts->readTraduccion("no_such_tag");
    // The second stop stands before the second speak, so the later text cuts the first one off
    // instead of waiting behind it.
    const std::vector<std::string> expected = {"init en-GB com.google.android.tts", "stop", "speak first",
                                               "init en-GB com.google.android.tts", "stop", "speak no_such_tag"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(TextToSpeechTest, TheServiceStartsWithTheVoiceOnlyWhenReadAloudIsOnAndStopsWithItsScreen) {
    // Has to come before the load, since the service looks at the setting when it starts.
    TextToSpeechZorvan::saveSound(true);
    load(R"({"objects": [{"name": "Speaker", "components": [{"type": "TextToSpeechZorvan"}]}]})");
    frames(1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"init en-GB com.google.android.tts"}));
    EXPECT_EQ(TextToSpeechZorvan::instance(), comp<TextToSpeechZorvan>("Speaker"));
    calls().clear();
    // The service is destroyed with the old scene, and that sends the stop which ends any speech
    // still running.
    emptyScreen("Other");
    EXPECT_EQ(calls(), (std::vector<std::string>{"stop"}));
    // The instance went with its scene: the next read makes one in the new scene.
    TextToSpeechZorvan* fresh = TextToSpeechZorvan::instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject().name(), "TextToSpeechZorvan");
    // The new object must belong to the current scene, so that it too goes when that scene is
    // left.
    EXPECT_EQ(fresh->gameObject().scene(), eng->scene());
}

TEST_F(TextToSpeechTest, TwoServicesInOneSceneAreReplacedByAFreshOneWithAnError) {
    LogCapture log;
    load(R"({"objects": [{"name": "A", "components": [{"type": "TextToSpeechZorvan"}]},
                         {"name": "B", "components": [{"type": "TextToSpeechZorvan"}]}]})");
    frames(1);
    // Both services are in the scene by now, so this call reports the error and hands out a third
    // one. The old objects are looked up only after another frame, when their removal has taken
    // effect.
    TextToSpeechZorvan* t = TextToSpeechZorvan::instance();
    EXPECT_TRUE(log.has(engine::log::Level::Error,
                        "You have more than one TextToSpeechZorvan in the scene. You only need 1, it's a singleton!"));
    frames(1);
    EXPECT_EQ(find("A"), nullptr);
    EXPECT_EQ(find("B"), nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gameObject().name(), "TextToSpeechZorvan");
    // With a single service left, a further call returns the same object and replaces nothing.
    EXPECT_EQ(TextToSpeechZorvan::instance(), t);
}

// A question card with two answers and the speaker, as the game screen has them.
const char* kGameScreen = R"({"objects": [{"name": "Canvas", "rect": {"stretch": true}, "children": [
  {"name": "Question", "components": [{"type": "Text", "text": "What is the capital of France?"}]},
  {"name": "Answer1", "components": [{"type": "Text", "text": "Paris"}]},
  {"name": "Answer2", "components": [{"type": "Text", "text": "Lyon"}]},
  {"name": "Speak", "components": [{"type": "ButtonSpeak", "button": "Canvas/Speak/Button", "textQuestion": "Canvas/Question",
     "textAnswer1": "Canvas/Answer1", "textAnswer2": "Canvas/Answer2"}],
   "children": [{"name": "Button", "rect": {"size": [144, 144]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]}]})";

TEST_F(TextToSpeechTest, TheSpeakerReadsQuestionAndAnswersAsOneUtteranceInTheLanguagesVoice) {
    TextToSpeechZorvan::saveSound(true);
    prefs().setString("IDIOMA", "ru");
    load(kGameScreen);
    frames(1);
    auto* button = find("Canvas/Speak/Button");
    ASSERT_TRUE(button->activeInHierarchy());
    // Drops anything recorded before the tap. The tap then goes through the input system at the
    // middle of the button, so the button's wiring is tested along with the reading.
    calls().clear();
    auto r = button->worldRect();
    eng->input().injectTap(r.x + r.w / 2, r.y + r.h / 2);
    frames(3);
    // The service is made on this first read; when it starts a frame later it initialises once more.
    ASSERT_GE(calls().size(), 3u);
    // Just the first three lines are compared, as the init from the service's own start may follow
    // them. The question keeps its own mark, while each answer is closed with a full stop: "Paris"
    // becomes "Paris.".
    EXPECT_EQ(std::vector<std::string>(calls().begin(), calls().begin() + 3),
              (std::vector<std::string>{"init ru-RU com.google.android.tts", "stop",
                                        "speak What is the capital of France? Paris. Lyon."}));
    // Counts over the whole record: one tap must give one speak, with question and answers in the
    // same text.
    EXPECT_EQ(std::count_if(calls().begin(), calls().end(), [](auto& c) { return c.rfind("speak", 0) == 0; }), 1);
}

TEST_F(TextToSpeechTest, TheSpeakerIsHiddenWhileReadAloudIsOff) {
    // No saveSound call comes before this, so the setting has its default, which is off.
    load(kGameScreen);
    frames(1);
    EXPECT_FALSE(find("Canvas/Speak/Button")->activeInHierarchy());
    EXPECT_TRUE(calls().empty());
}

// The desktop's engine, espeak-ng, writing a WAV file instead of playing: the voice that the locale
// names exists and says something.
std::vector<int16_t>* gSamples = nullptr;
// The library calls this for each block of samples, and with a null pointer when synthesis has
// ended, hence the test. Returning 0 lets it go on. gSamples must point to a living vector before
// synthesis starts.
int collect(short* wav, int n, espeak_EVENT*) {
    if (wav) gSamples->insert(gSamples->end(), wav, wav + n);
    return 0;
}

// Writes a 44-byte header for 16-bit mono PCM and then the samples. With 22050 samples, bytes is
// 44100 and the RIFF size is 44136, which is the whole file without its first 8 bytes.
void writeWav(const std::filesystem::path& path, const std::vector<int16_t>& s, int rate) {
    std::ofstream f(path, std::ios::binary);
    // Both helpers write a number as it lies in memory. WAV wants the low byte first, so this fits
    // little-endian machines.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(s.size() * 2);
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(uint32_t(rate)),
        u32(uint32_t(rate) * 2), u16(2), u16(16), f.write("data", 4), u32(bytes);
    f.write(reinterpret_cast<const char*>(s.data()), std::streamsize(bytes));
}

TEST(EspeakVoiceTest, RussianAndThaiAreSpokenByTheirOwnVoicesIntoANonSilentFile) {
    // In this mode the samples go to the callback. The result is the sample rate, which the WAV
    // header needs, or a negative value on failure.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    ASSERT_GT(rate, 0);
    espeak_SetSynthCallback(collect);
    struct Case {
        const char* code;
        const char* text;
        const char* voiceLanguage;
    } cases[] = {{"ru", "Какая столица Франции? Париж.", "ru"},
                 {"th", "เมืองหลวงของฝรั่งเศสคืออะไร", "th"},
                 {"no", "Hva er hovedstaden i Frankrike?", "nb"}};
    for (const auto& c : cases) {
        // The desktop bridge picks the voice by the locale's language part.
        const std::string voice = TextToSpeechZorvan::speechLocale(c.code).substr(0, 2);
        ASSERT_EQ(espeak_SetVoiceByName(voice.c_str()), EE_OK) << c.code;
        const espeak_VOICE* v = espeak_GetCurrentVoice();
        ASSERT_NE(v, nullptr);
        // Each entry in languages begins with a priority byte, so the name starts one byte later.
        // The code no is expected as nb, the first two letters of nb-NO.
        EXPECT_STREQ(v->languages + 1, c.voiceLanguage) << c.code;
        std::vector<int16_t> samples;
        gSamples = &samples;
        // The length includes the closing zero byte. The call after this waits until synthesis is
        // done, so samples is complete when it is written out.
        espeak_Synth(c.text, std::strlen(c.text) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        espeak_Synchronize();
        // One name per process, removed whatever the checks below find: parallel runs share the temp folder.
        const auto file = std::filesystem::temp_directory_path() /
                          ("lumetto-voice-" + std::to_string(getpid()) + "-" + c.code + ".wav");
        // A failed ASSERT leaves the test body at once, so the removal sits in a destructor. The
        // overload with an error code keeps that destructor from throwing.
        struct Remove {
            std::filesystem::path p;
            ~Remove() {
                std::error_code ec;
                std::filesystem::remove(p, ec);
            }
        } removeFile{file};
        writeWav(file, samples, rate);
        ASSERT_GT(std::filesystem::file_size(file), 44u + uint64_t(rate) / 2) << "at least half a second";
        std::ifstream in(file, std::ios::binary);
        // Skips the header that writeWav has written, so that reading begins at the first sample.
        in.seekg(44);
        std::vector<int16_t> back(samples.size());
        in.read(reinterpret_cast<char*>(back.data()), std::streamsize(back.size() * 2));
        // Takes the root mean square of the samples, squared as double so that the sum cannot
        // overflow an integer. Pure silence gives 0; full scale for 16-bit samples is about 32767.
        double sum = 0;
        for (int16_t x : back) sum += double(x) * x;
        EXPECT_GT(std::sqrt(sum / double(back.size())), 300.0) << c.code << " is silent";
    }
    espeak_Terminate();
}

}  // namespace

namespace {

TEST_F(TextToSpeechTest, TheGameScreensSpeakerReadsTheQuestionOnScreenOnce) {
    TextToSpeechZorvan::saveSound(true);
    prefs().setString("IDIOMA", "th");
    expectError("no question to show");  // this engine has no question pack installed
    eng->openScene("GameScene");
    frames(2);
    auto* button = find("Canvas/Speak/ButtonSpeak");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy());
    // This screen carries its own service, so the init comes from its start, before any tap. The
    // tap below therefore adds only the one init of its read.
    EXPECT_EQ(calls(), (std::vector<std::string>{"init th-TH com.google.android.tts"}))
        << "the screen's service starts";
    auto r = button->worldRect();
    EXPECT_GE(std::min(r.w, r.h), 144.f);
    comp<engine::Text>("Canvas/QuestionCard/Text")->setText("Q?");
    comp<engine::Text>("Canvas/Answer1/Text")->setText("A");
    comp<engine::Text>("Canvas/Answer2/Text")->setText("B");
    // Removes the init of the start, so the comparison after the tap covers the whole reading.
    calls().clear();
    eng->input().injectTap(r.x + r.w / 2, r.y + r.h / 2);
    frames(3);
    EXPECT_EQ(calls(), (std::vector<std::string>{"init th-TH com.google.android.tts", "stop", "speak Q? A. B."}));
    // Nothing on screen to read: it only silences.
    for (auto* t : {"Canvas/QuestionCard/Text", "Canvas/Answer1/Text", "Canvas/Answer2/Text"})
        comp<engine::Text>(t)->setText("");
    calls().clear();
    // Called directly, without a tap. With all three texts empty not even an init is sent.
    comp<ButtonSpeak>("Canvas/Speak")->readQuestion();
    EXPECT_EQ(calls(), (std::vector<std::string>{"stop"}));
}

}  // namespace
