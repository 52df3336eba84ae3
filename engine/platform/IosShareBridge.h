#pragma once
#include <string>
#include <vector>

namespace engine {

// The iOS build's native share functions _TAG_ShareSimpleText and _TAG_ShareTextWithImage, which offer
// a text (and an image) to the system's share sheet.
class IosShareBridge {
public:
    virtual ~IosShareBridge() = default;
    virtual void shareSimpleText(const std::string& message) = 0;
    virtual void shareTextWithImage(const std::string& imagePath, const std::string& message) = 0;
};

// The desktop's stand-in: one line per call, e.g. _TAG_ShareSimpleText("Play Lumetto https://...").
class RecordingIosShareBridge : public IosShareBridge {
public:
    void shareSimpleText(const std::string& message) override;
    void shareTextWithImage(const std::string& imagePath, const std::string& message) override;
    std::vector<std::string> calls;
};

}  // namespace engine
