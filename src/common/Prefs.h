#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The running game's settings store, for the static classes that own settings keys.
namespace Prefs {
int32_t getInt(const std::string& key, int32_t def = 0);
float getFloat(const std::string& key, float def = 0.f);
std::string getString(const std::string& key, const std::string& def = "");
void setInt(const std::string& key, int32_t v);
void setFloat(const std::string& key, float v);
void setString(const std::string& key, const std::string& v);
bool hasKey(const std::string& key);
void deleteKey(const std::string& key);
// The writes of fn committed together. With atomic set, fn does not run when the store cannot
// begin a transaction. False when the writes were not committed together.
bool transaction(const std::function<void()>& fn, bool atomic = false);
// Folds the journal into the store (the end of a game); false when it failed.
bool checkpoint();
}  // namespace Prefs
