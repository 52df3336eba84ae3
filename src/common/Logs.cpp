/*
 * Passes messages to the engine log while isDebug is set and otherwise drops them, errors
 * included. Debug messages go out at info level; warnings and errors get colour tags.
 */
#include "common/Logs.h"

#include "engine/core/Log.h"

void Logs::info(const std::string& txt) {
    if (isDebug) engine::log::info(txt);
}
void Logs::debug(const std::string& txt) {
    if (isDebug) engine::log::info(txt);
}
void Logs::warn(const std::string& txt) {
    if (isDebug) engine::log::warn("<color=orange>" + txt + "</color>");
}
void Logs::error(const std::string& txt) {
    if (isDebug) engine::log::error("<color=red>" + txt + "</color>");
}
void Logs::exception(const std::exception& e, const std::string& ob) {
    if (isDebug) engine::log::error(std::string(e.what()) + (ob.empty() ? "" : " (" + ob + ")"));
}
