#pragma once
#include <string>

// The game's number on the iOS store (configuration "iosGameId").
class IphoneId {
public:
    static inline const std::string defaultGameId = "1234567890";
    // Decimal digits only; a configured value that is not falls back to defaultGameId with a log line.
    static std::string gameIdStatic();
};
