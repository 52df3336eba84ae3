#pragma once
#include <exception>
#include <sstream>
#include <string>
#include <vector>

// The game's log. Its info and debug lines are silent while the switch is off (App sets it from its
// layout); warnings and errors are always written.
class Logs {
public:
    static inline bool isDebug = true;

    static void info(const std::string& txt);
    static void debug(const std::string& txt);
    static void warn(const std::string& txt);
    static void error(const std::string& txt);
    static void exception(const std::exception& e, const std::string& ob = "");

    template <class T>
    static void logList(const std::vector<T>& list) {
        if (!isDebug) return;
        std::ostringstream s;
        s << "-----------------\nCount items: " << list.size() << "\n";
        for (auto& item : list) s << item << "\n";
        s << "-----------------";
        info(s.str());
    }
};
