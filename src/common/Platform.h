#pragma once

// Which device the game runs on; the desktop is neither Android nor iOS.
class Platform {
public:
    static bool isAndroid();
    static bool isIPhone();     // iOS, and macOS as a player or as the development editor
    static bool isOSEditor();   // the development editor on macOS
    static bool isWINEditor();  // the development editor on Windows
    static bool isEditor() { return isOSEditor() || isWINEditor(); }
};
