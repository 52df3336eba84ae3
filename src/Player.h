#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/InputScript.h"

// The player program's command line.
struct PlayerOptions {
    std::string dataDir;
    std::string packagePath;
    bool headless = false;
    bool drawEveryFrame = false;  // headless: draw every frame as a window does, not only the saved ones
    int autoplay = 0;
    int mode = 7;
    double accuracy = 0.8;
    std::optional<uint64_t> seed;
    std::string systemLanguage;
    std::string screenshotDir;
    uint64_t frames = 0;
    double seconds = 0;
    std::string configFile;
    int windowWidth = 0, windowHeight = 0;          // --window-size; 0: fit the screen
    std::vector<engine::InputScript::Step> script;  // --press and --key
    bool help = false;
    bool version = false;
};

// Parses argv; on error returns nullopt with a one-line message in *error.
std::optional<PlayerOptions> parsePlayerOptions(const std::vector<std::string>& args, std::string* error);
std::string playerUsage();

// Runs the game; returns the process exit status.
int runPlayer(const PlayerOptions& opt, const std::string& exePath);
