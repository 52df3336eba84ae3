#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

// An engine on the manual clock with a store in memory, the recording fakes and the built app package.
class EngineFixture : public ::testing::Test {
public:
    // Set by the game's tests (its identity); the engine's own tests leave it empty.
    static std::function<void(engine::Services&)>& prepareServices() {
        static std::function<void(engine::Services&)> f;
        return f;
    }

protected:
    void SetUp() override {
        // As ctest sets them, so a test binary run by hand draws and plays without a display or device.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        previousSink_ = engine::log::setSink([this](engine::log::Level l, const std::string& t) {
            logged.emplace_back(l, t);
            std::fprintf(stderr, "%s%s\n",
                         l == engine::log::Level::Error     ? "error: "
                         : l == engine::log::Level::Warning ? "warning: "
                                                            : "",
                         t.c_str());
        });
        makeEngine(display());
    }
    // Tests that look at pixels draw offscreen.
    virtual engine::EngineConfig::Display display() const { return engine::EngineConfig::Display::None; }
    void TearDown() override {
        eng.reset();
        engine::log::setSink(std::move(previousSink_));
        checkErrors();
        std::error_code ec;
        std::filesystem::remove_all(sandbox_, ec);
    }

    void makeEngine(engine::EngineConfig::Display display = engine::EngineConfig::Display::None) {
        eng.reset();
        engine::EngineConfig cfg;
        cfg.packagePath = LUMETTO_PACKAGE;
        cfg.display = display;
        cfg.screenshotDir = screenshotDir;
        auto s = std::make_unique<engine::Services>();
        // A private data folder per test; the settings store stays in memory.
        static std::atomic<int> counter{0};
        if (!sandbox_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(sandbox_, ec);
        }
        sandbox_ = std::filesystem::temp_directory_path() /
                   ("lumetto-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(sandbox_);
        s->dataPath = sandbox_.string();
        if (storeOnDisk) cfg.dataPath = sandbox_.string();
        auto opener = std::make_unique<engine::RecordingUrlOpener>();
        urls = opener.get();
        s->urlOpener = std::move(opener);
        auto sp = std::make_unique<engine::RecordingSpeech>();
        speech = sp.get();
        s->speech = std::move(sp);
        if (prepareServices()) prepareServices()(*s);
        cfg.services = std::move(s);
        eng = std::make_unique<engine::Engine>(std::move(cfg));
        eng->audio().recordPlays = true;
        if (rulesSeen) eng->prefs().setInt("rules_shown", 1);
    }

    engine::Scene& load(const std::string& layoutJson, const std::string& name = "TestScene") {
        eng->openSceneFromText(name, layoutJson);
        return *eng->scene();
    }
    engine::GameObject* find(const std::string& path) { return eng->scene()->findPath(path); }
    template <class T>
    T* comp(const std::string& path) {
        auto* g = find(path);
        return g ? g->getComponent<T>() : nullptr;
    }
    void frames(int n) { eng->runFrames(uint64_t(n)); }
    engine::SettingsStore& prefs() { return eng->prefs(); }

    // Announces an error line the test means to cause: the pattern is found in the line, a '*' in it
    // standing for any text. An error line nobody announced fails the test, and so does an announced
    // one that never came.
    void expectError(const std::string& pattern) { expected_.push_back({pattern, false}); }
    static bool matches(const std::string& line, const std::string& pattern) {
        size_t at = 0, from = 0;
        while (true) {
            const size_t star = pattern.find('*', from);
            const std::string part = pattern.substr(from, star == std::string::npos ? std::string::npos : star - from);
            const size_t found = line.find(part, at);
            if (found == std::string::npos) return false;
            at = found + part.size();
            if (star == std::string::npos) return true;
            from = star + 1;
        }
    }

    // The lines logged at `level` so far.
    std::vector<std::string> logLines(engine::log::Level level) const {
        std::vector<std::string> out;
        for (auto& [l, t] : logged)
            if (l == level) out.push_back(t);
        return out;
    }

    std::string screenshotDir;  // set before makeEngine() for tests of the screenshots
    bool storeOnDisk = false;   // set before makeEngine(): the settings store as a file in the data folder
    bool rulesSeen = true;      // cleared before makeEngine() by tests of a new installation's first game
    std::unique_ptr<engine::Engine> eng;
    std::vector<std::pair<engine::log::Level, std::string>> logged;
    engine::RecordingUrlOpener* urls = nullptr;
    engine::RecordingSpeech* speech = nullptr;

private:
    void checkErrors() {
        for (auto& [l, t] : logged) {
            if (l != engine::log::Level::Error) continue;
            bool announced = false;
            for (auto& e : expected_)
                if (matches(t, e.pattern)) announced = e.seen = true;
            if (!announced) ADD_FAILURE() << "unexpected error line: " << t;
        }
        for (auto& e : expected_)
            if (!e.seen) ADD_FAILURE() << "expected an error line matching: " << e.pattern;
        expected_.clear();
        logged.clear();
    }
    struct Expected {
        std::string pattern;
        bool seen;
    };
    std::vector<Expected> expected_;
    std::filesystem::path sandbox_;
    engine::log::Sink previousSink_;
};
