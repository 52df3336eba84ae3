#pragma once
#include <string>

// The iOS share sheet, reached through the iOS build's native functions.
class GeneralSharingiOSBridge {
public:
    static void ShareSimpleText(const std::string& message);
    static void ShareTextWithImage(const std::string& imagePath, const std::string& message);
};
