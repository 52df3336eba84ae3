#include <espeak-ng/speak_lib.h>

#include "engine/core/Log.h"
#include "engine/platform/Services.h"

namespace engine {

namespace {
// espeak-ng, the Linux desktop's speech engine. It speaks on its own thread.
class EspeakSpeech : public Speech {
public:
    ~EspeakSpeech() override { shutdown(); }
    bool init(const std::string& locale, const std::string&) override {
        if (!ready_) {
            int rate = espeak_Initialize(AUDIO_OUTPUT_PLAYBACK, 0, nullptr, 0);
            if (rate <= 0) {
                log::warn("speech: espeak-ng could not start");
                return false;
            }
            ready_ = true;
        }
        std::string lang = locale.substr(0, 2);
        if (espeak_SetVoiceByName(lang.c_str()) != EE_OK) log::warn("speech: no espeak-ng voice for " + locale);
        return true;
    }
    void speak(const std::string& text) override {
        if (!ready_) return;
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    }
    void stop() override {
        if (ready_) espeak_Cancel();
    }
    void shutdown() override {
        if (!ready_) return;
        espeak_Cancel();
        espeak_Terminate();
        ready_ = false;
    }
    void openSettings() override { log::info("speech: the desktop has no speech settings screen"); }
    std::string defaultEngine() const override { return "espeak-ng"; }

private:
    bool ready_ = false;
};
}  // namespace

std::unique_ptr<Speech> makeDesktopSpeech() { return std::make_unique<EspeakSpeech>(); }

}  // namespace engine
