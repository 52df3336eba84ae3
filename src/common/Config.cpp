/*
 * Holds the configuration as one JSON object in memory and answers typed lookups, giving the
 * default when a key is absent or has another type. load replaces everything, so it comes before
 * overrideWith; typeMismatch belongs between them, since afterwards the overrides are themselves
 * the values compared against.
 */
#include "common/Config.h"

namespace {
// Built on first use, so it is ready even for a call made during static initialisation.
nlohmann::json& values() {
    static nlohmann::json v = nlohmann::json::object();
    return v;
}
}  // namespace

void Config::load(const nlohmann::json& base) { values() = base.is_object() ? base : nlohmann::json::object(); }
void Config::overrideWith(const nlohmann::json& o) {
    if (!o.is_object()) return;
    // Replaces whole top-level values; a nested object is not merged.
    for (auto& [k, v] : o.items()) values()[k] = v;
}
namespace {
const char* typeName(const nlohmann::json& v) {
    // Tested before is_number, which is also true for integers.
    if (v.is_number_integer()) return "a whole number";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "text";
    if (v.is_boolean()) return "true or false";
    if (v.is_null()) return "null";
    if (v.is_array()) return "a list";
    return "an object";
}
}  // namespace

std::string Config::typeMismatch(const nlohmann::json& o) {
    if (!o.is_object()) return {};
    for (auto& [k, v] : o.items()) {
        auto it = values().find(k);
        // A loaded 0.5 accepts 2 or 2.5, but a loaded 3 refuses 2.5.
        const bool fits = it == values().end()    ? v.is_string()
                          : it->is_number_float() ? v.is_number()
                                                  : std::string(typeName(*it)) == typeName(v);
        if (!fits)
            return "'" + k + "' must be " + (it == values().end() ? "text" : typeName(*it)) + ", not " + typeName(v);
    }
    return {};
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
