#pragma once
#include <memory>

#include "engine/platform/Services.h"

namespace engine {
class Engine;

namespace web {

// Runs the engine's frames on the browser's animation frames. Returns only by unwinding: the page
// owns the loop from here, and what the caller holds on its stack stays alive.
void runOnAnimationFrames(Engine& engine);

// A new tab for a web address, the mail client for a mailto: link.
class BrowserUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override;
};

// The browser's speechSynthesis, with the voice of the current language.
std::unique_ptr<Speech> makeBrowserSpeech();

}  // namespace web
}  // namespace engine
