#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/IosShareBridge.h"

namespace engine {

enum class PlatformKind { Desktop, Android, IPhone, EditorMac, EditorWindows };
enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, Unknown };

// Filled in by the program that runs the engine.
struct AppIdentity {
    std::string packageName;  // "com.example.game"
    std::string productName;
    std::string version;
    std::string company;
};

// Opens a URL in the system's handler. The URL is one argument, never parsed by a shell.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

class DesktopUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override;
};

// Headless runs open nothing: the URL goes to the log as "url: open <url>", for a test to read.
class LogUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override;
};

class RecordingUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// The device's text-to-speech engine.
class Speech {
public:
    virtual ~Speech() = default;
    virtual bool init(const std::string& locale, const std::string& enginePackage) = 0;
    virtual void speak(const std::string& text) = 0;
    virtual void stop() = 0;
    virtual void shutdown() = 0;
    virtual void openSettings() = 0;
    virtual std::string defaultEngine() const = 0;
};

class RecordingSpeech : public Speech {
public:
    bool init(const std::string& locale, const std::string& pkg) override {
        calls.push_back("init " + locale + " " + pkg);
        return initResult;
    }
    void speak(const std::string& t) override { calls.push_back("speak " + t); }
    void stop() override { calls.push_back("stop"); }
    void shutdown() override { calls.push_back("shutdown"); }
    void openSettings() override { calls.push_back("settings"); }
    std::string defaultEngine() const override { return engineName; }
    std::vector<std::string> calls;
    bool initResult = true;
    std::string engineName = "espeak-ng";
};

std::unique_ptr<Speech> makeDesktopSpeech();

// Screen sleep time-outs: never sleeping keeps the screen on; any other value (the system's default
// among them) gives the screen back to the system's own setting.
inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemDefault = -2;

// Process-level platform values and actions. Desktop values by default; tests change them freely.
struct Services {
    PlatformKind kind = PlatformKind::Desktop;
    AppIdentity identity;
    std::string dataPath;       // the app's private storage folder
    std::string packagePath;    // the app package
    std::string installerName;  // the store that installed the app; empty on the desktop
    std::string systemLanguage = "English";
    Orientation screenOrientation = Orientation::Portrait;
    Orientation deviceOrientation = Orientation::Portrait;
    int sleepTimeout = kSleepSystemDefault;  // last value asked for; the window applies it
    bool quitRequested = false;

    // The slots: the program that runs the engine fills them, a test puts its fakes in.
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<Speech> speech;
    // Neither platform exists on the desktop: the recording fakes stand in.
    std::unique_ptr<AndroidBridge> androidBridge = std::make_unique<RecordingAndroidBridge>();
    std::unique_ptr<IosShareBridge> iosShare = std::make_unique<RecordingIosShareBridge>();

    // Achievements, leaderboards, saved games; the engine polls it every frame beside the HTTP client.
    // A client put in counts the frames of the engine these services belong to, before or after it starts.
    GameServices* gameServices() const { return gameServices_.get(); }
    void setGameServices(std::unique_ptr<GameServices> client) {
        gameServices_ = std::move(client);
        if (gameServices_ && frames_) gameServices_->attachFrameCounter(frames_);
    }
    // The engine gives its frame counter once, when it takes these services.
    void countFramesWith(const uint64_t* frames) {
        frames_ = frames;
        if (gameServices_) gameServices_->attachFrameCounter(frames_);
    }

    void quit() { quitRequested = true; }
    void openUrl(const std::string& url) {
        if (urlOpener) urlOpener->open(url);
    }

private:
    std::unique_ptr<GameServices> gameServices_;
    const uint64_t* frames_ = nullptr;
};

// The desktop's system language name from LC_ALL, LC_MESSAGES or LANG ("fr_FR.UTF-8" gives "French").
std::string systemLanguageFromEnvironment();
// "fr" gives "French"; unknown codes give "Unknown".
std::string languageNameForCode(const std::string& code);

}  // namespace engine
