/*
 * Hands both kinds of share to the bridge held by the engine's services; where there is none, the
 * call ends with a warning in the log.
 */
#include "device/GeneralSharingiOSBridge.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

namespace {
engine::IosShareBridge* bridge() {
    auto* b = engine::Engine::current().services().iosShare.get();
    if (!b) engine::log::warn("share: no iOS share bridge");
    return b;
}
}  // namespace

void GeneralSharingiOSBridge::ShareSimpleText(const std::string& message) {
    if (auto* b = bridge()) b->shareSimpleText(message);
}

void GeneralSharingiOSBridge::ShareTextWithImage(const std::string& imagePath, const std::string& message) {
    if (auto* b = bridge()) b->shareTextWithImage(imagePath, message);
}
