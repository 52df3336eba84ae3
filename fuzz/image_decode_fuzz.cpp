// The image decode: any bytes as a raster sprite and as an SVG, drawn through the renderer.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/offscreen/OffscreenBackend.h"
#include "engine/render/sdl/Renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> input;
    static std::unique_ptr<engine::Backend> backend = [] {
        engine::log::setSink([](engine::log::Level, const std::string&) {});
        std::string error;
        return engine::OffscreenBackend::create(270, 480, &error);
    }();
    if (!backend) return 0;
    input.assign(data, data + size);
    // A renderer per input: nothing cached from the one before.
    engine::Renderer renderer(backend->renderer(), [](const std::string&) { return std::optional(input); });
    renderer.setView(0.25f, 0, 0);
    for (const char* name : {"fuzz.png", "fuzz.svg"}) {
        engine::ImageStyle style;
        style.sprite = name;
        style.color = {1, 1, 1, 1};
        renderer.drawImage({0, 0, 400, 300}, style);
        style.preserveAspect = true;
        renderer.drawImage({0, 0, 120, 900}, style);
    }
    return 0;
}
