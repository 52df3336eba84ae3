/*
 * Appends one line per share request to `calls`, in call order: the native function's name and its
 * arguments as recordedText renders them.
 */
#include "engine/platform/IosShareBridge.h"

#include "engine/platform/AndroidBridge.h"

namespace engine {

void RecordingIosShareBridge::shareSimpleText(const std::string& message) {
    calls.push_back("_TAG_ShareSimpleText(" + recordedText(message) + ")");
}

void RecordingIosShareBridge::shareTextWithImage(const std::string& imagePath, const std::string& message) {
    calls.push_back("_TAG_ShareTextWithImage(" + recordedText(imagePath) + ", " + recordedText(message) + ")");
}

}  // namespace engine
