/*
 * Passes share calls to the iOS bridge held by the game's services; where there is none, a call
 * ends in a logged warning and shares nothing.
 */
#include "device/GeneralSharingiOSBridge.h"

#include "common/GameContext.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"

namespace {
engine::IosShareBridge* bridge() {
    auto* b = GameContext::get().services().iosShare.get();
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
