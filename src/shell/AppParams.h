#pragma once
#include <string>

// Settings keys that carry a version in their name. (The app's identifier is the platform's, see
// common/GameIdentity.h.)
class AppParams {
public:
    static inline const std::string deleteDBB = "DELETE_DBB_33";
    static inline const std::string firtsTimeCoins = "firts_time_coins_1";
};
