#include "engine/platform/DesktopSpeech.h"

#include <espeak-ng/speak_lib.h>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace engine {

namespace {
// espeak-ng, the Linux desktop's speech engine. It speaks on its own thread.
class EspeakSpeech : public Speech {
public:
    explicit EspeakSpeech(EspeakCalls calls) : calls_(std::move(calls)) {}
    ~EspeakSpeech() override { shutdown(); }
    bool init(const std::string& locale, const std::string&) override {
        if (!ready_) {
            if (!calls_.initialize()) {
                log::warn("speech: espeak-ng could not start");
                return false;
            }
            ready_ = true;
        }
        // Every read starts here: the voice is switched only when the language changes, and what
        // the old voice was saying stops first.
        const std::string lang = locale.substr(0, 2);
        if (lang == voice_) return true;
        calls_.cancel();
        if (!calls_.setVoice(lang)) log::warn("speech: no espeak-ng voice for " + locale);
        voice_ = lang;
        return true;
    }
    void speak(const std::string& text) override {
        if (ready_) calls_.synth(text);
    }
    void stop() override {
        if (ready_) calls_.cancel();
    }
    void shutdown() override {
        if (!ready_) return;
        calls_.cancel();
        calls_.terminate();
        ready_ = false;
        voice_.clear();
    }
    void openSettings() override { log::info("speech: the desktop has no speech settings screen"); }
    std::string defaultEngine() const override { return "espeak-ng"; }

private:
    EspeakCalls calls_;
    bool ready_ = false;
    std::string voice_;  // the language of the voice set last
};
}  // namespace

namespace {
// espeak-ng is opened by the first read aloud: a start that speaks nothing never maps it.
#define LUMETTO_ESPEAK_FUNCTIONS(X) \
    X(espeak_Initialize) X(espeak_SetVoiceByName) X(espeak_Cancel) X(espeak_Synth) X(espeak_Terminate)

struct Espeak {
    static constexpr const char* kFeature = "speech";
    LUMETTO_LIBRARY_API(LUMETTO_ESPEAK_FUNCTIONS)
};
}  // namespace

EspeakCalls realEspeakCalls(const std::string& soname) {
    // Only initialize loads: the speech calls nothing else before it has succeeded.
    auto api = std::make_shared<const Espeak*>(nullptr);
    return {[api, soname] {
                *api = loadLibraryApi<Espeak>(soname);
                return *api && (*api)->espeak_Initialize(AUDIO_OUTPUT_PLAYBACK, 0, nullptr, 0) > 0;
            },
            [api](const std::string& lang) { return *api && (*api)->espeak_SetVoiceByName(lang.c_str()) == EE_OK; },
            [api] {
                if (*api) (*api)->espeak_Cancel();
            },
            [api](const std::string& text) {
                if (*api)
                    (*api)->espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                                         nullptr);
            },
            [api] {
                if (*api) (*api)->espeak_Terminate();
            }};
}

std::unique_ptr<Speech> makeEspeakSpeech(EspeakCalls calls) { return std::make_unique<EspeakSpeech>(std::move(calls)); }

std::unique_ptr<Speech> makeDesktopSpeech() { return makeEspeakSpeech(realEspeakCalls()); }

}  // namespace engine
