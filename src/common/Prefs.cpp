/*
 * Forwards each call to the settings store of the running game context. The store is looked up
 * anew every time, so no store or value is cached here.
 */
#include "common/Prefs.h"

#include "common/GameContext.h"
#include "engine/io/SettingsStore.h"

namespace Prefs {
// Does not ask GameContext::has() first, unlike kind() in Platform.cpp: a context must exist
// before the functions below are called.
static engine::SettingsStore& store() { return GameContext::get().prefs(); }
int32_t getInt(const std::string& k, int32_t d) { return store().getInt(k, d); }
float getFloat(const std::string& k, float d) { return store().getFloat(k, d); }
std::string getString(const std::string& k, const std::string& d) { return store().getString(k, d); }
void setInt(const std::string& k, int32_t v) { store().setInt(k, v); }
void setFloat(const std::string& k, float v) { store().setFloat(k, v); }
void setString(const std::string& k, const std::string& v) { store().setString(k, v); }
bool hasKey(const std::string& k) { return store().hasKey(k); }
void deleteKey(const std::string& k) { store().deleteKey(k); }
bool transaction(const std::function<void()>& fn, bool atomic) { return store().transaction(fn, atomic); }
bool checkpoint() { return store().checkpoint(); }
}  // namespace Prefs
