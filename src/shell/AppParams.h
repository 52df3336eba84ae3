#pragma once
#include <string>

// Build parameters: the app's identifier and settings keys that carry a version in their name.
class AppParams {
public:
    // Code that needs the identifier asks the platform for the running app's; this is the build's value.
    static inline const std::string appPackage = "com.zorvan.lumetto";
    static inline const std::string deleteDBB = "DELETE_DBB_32";
    static inline const std::string firtsTimeCoins = "firts_time_coins_1";
};
