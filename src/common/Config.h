#pragma once
#include <nlohmann/json.hpp>
#include <string>

// Configuration values (endpoints, addresses, identifiers): the package's assets/config/config.json,
// overridden key by key by the player's --config file.
class Config {
public:
    static void load(const nlohmann::json& base);
    static void overrideWith(const nlohmann::json& values);
    // The first override whose type differs from the loaded value's (text for a key not loaded, as
    // every value the game reads is), as one line; empty when all fit.
    static std::string typeMismatch(const nlohmann::json& values);
    static std::string getString(const std::string& key, const std::string& def = "");
    static int getInt(const std::string& key, int def = 0);
    static bool getBool(const std::string& key, bool def = false);
    static void set(const std::string& key, nlohmann::json value);
    static void reset();
    static const nlohmann::json& all();
};
