// The layout loader: any text as a scene, with every component of the game registered.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<engine::Engine> eng = [] {
        engine::log::setSink([](engine::log::Level, const std::string&) {});
        engine::EngineConfig cfg;
        cfg.display = engine::EngineConfig::Display::None;
        return std::make_unique<engine::Engine>(std::move(cfg));
    }();
    try {
        eng->openSceneFromText("Fuzz", std::string(reinterpret_cast<const char*>(data), size));
        eng->runFrames(2);
    } catch (const std::exception&) {
        // a layout error names the file and the object: the usual answer to a bad layout
    }
    return 0;
}
