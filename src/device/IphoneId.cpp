/*
 * Reads the setting on every call and accepts only a non-empty run of ASCII digits, so "id123"
 * yields the default and an error line.
 */
#include "device/IphoneId.h"

#include <algorithm>

#include "common/Config.h"
#include "engine/core/Log.h"

std::string IphoneId::gameIdStatic() {
    const std::string id = Config::getString("iosGameId", defaultGameId);
    const bool digits = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) return id;
    engine::log::error("iosGameId \"" + id + "\" is not a store number; using " + defaultGameId);
    return defaultGameId;
}
