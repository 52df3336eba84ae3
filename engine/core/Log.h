#pragma once
#include <functional>
#include <string>

namespace engine::log {

enum class Level { Info, Warning, Error };

// The platform log: always written (stderr on the desktop), whatever the game's debug switch says.
void write(Level level, const std::string& text);
inline void info(const std::string& t) { write(Level::Info, t); }
inline void warn(const std::string& t) { write(Level::Warning, t); }
inline void error(const std::string& t) { write(Level::Error, t); }

// Tests capture the log; returns the previous sink. An empty sink restores stderr.
using Sink = std::function<void(Level, const std::string&)>;
Sink setSink(Sink sink);

}  // namespace engine::log
