#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Services.h"

namespace engine {

// The espeak-ng calls the desktop speech makes; the real library's by default, a test's own to watch them.
struct EspeakCalls {
    std::function<bool()> initialize;                  // false when espeak-ng cannot start
    std::function<bool(const std::string&)> setVoice;  // by language ("fr"); false when there is none
    std::function<void()> cancel;                      // stops what is being spoken
    std::function<void(const std::string&)> synth;     // speaks UTF-8 text on espeak-ng's own thread
    std::function<void()> terminate;
};

// espeak-ng loaded by soname on the first initialize; without it initialize fails.
EspeakCalls realEspeakCalls(const std::string& soname = "libespeak-ng.so.1");
std::unique_ptr<Speech> makeEspeakSpeech(EspeakCalls calls);

}  // namespace engine
