#include "common/Config.h"

namespace {
nlohmann::json& values() {
    static nlohmann::json v = nlohmann::json::object();
    return v;
}
}  // namespace

void Config::load(const nlohmann::json& base) { values() = base.is_object() ? base : nlohmann::json::object(); }
void Config::overrideWith(const nlohmann::json& o) {
    if (!o.is_object()) return;
    for (auto& [k, v] : o.items()) values()[k] = v;
}
std::string Config::getString(const std::string& key, const std::string& def) {
    auto it = values().find(key);
    return it != values().end() && it->is_string() ? it->get<std::string>() : def;
}
int Config::getInt(const std::string& key, int def) {
    auto it = values().find(key);
    return it != values().end() && it->is_number_integer() ? it->get<int>() : def;
}
bool Config::getBool(const std::string& key, bool def) {
    auto it = values().find(key);
    return it != values().end() && it->is_boolean() ? it->get<bool>() : def;
}
void Config::set(const std::string& key, nlohmann::json value) { values()[key] = std::move(value); }
void Config::reset() { values() = nlohmann::json::object(); }
const nlohmann::json& Config::all() { return values(); }
