#pragma once

// The daily coins grant.
class DailyCoinsManager {
public:
    // The daily amount; the toast's coin burst reads it too.
    static inline int coinsToUp = 10;
};
