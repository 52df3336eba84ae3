#include "common/Logs.h"

#include "engine/core/Log.h"

void Logs::info(const std::string& txt) {
    if (isDebug) engine::log::info(txt);
}
void Logs::debug(const std::string& txt) {
    if (isDebug) engine::log::info(txt);
}
// Warnings and errors are for whoever runs the game, not only its developer: always written.
void Logs::warn(const std::string& txt) { engine::log::warn("<color=orange>" + txt + "</color>"); }
void Logs::error(const std::string& txt) { engine::log::error("<color=red>" + txt + "</color>"); }
void Logs::exception(const std::exception& e, const std::string& ob) {
    engine::log::error(std::string(e.what()) + (ob.empty() ? "" : " (" + ob + ")"));
}
