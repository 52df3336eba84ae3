#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

// An engine on the manual clock with a store in memory, the recording fakes and the built app package.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { makeEngine(display()); }
    // Tests that look at pixels draw offscreen.
    virtual engine::EngineConfig::Display display() const { return engine::EngineConfig::Display::None; }
    void TearDown() override {
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(sandbox_, ec);
    }

    void makeEngine(engine::EngineConfig::Display display = engine::EngineConfig::Display::None) {
        eng.reset();
        engine::EngineConfig cfg;
        cfg.packagePath = LUMETTO_PACKAGE;
        cfg.display = display;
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
        auto opener = std::make_unique<engine::RecordingUrlOpener>();
        urls = opener.get();
        s->urlOpener = std::move(opener);
        auto sp = std::make_unique<engine::RecordingSpeech>();
        speech = sp.get();
        s->speech = std::move(sp);
        cfg.services = std::move(s);
        eng = std::make_unique<engine::Engine>(std::move(cfg));
        eng->audio().recordPlays = true;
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

    std::unique_ptr<engine::Engine> eng;
    engine::RecordingUrlOpener* urls = nullptr;
    engine::RecordingSpeech* speech = nullptr;

private:
    std::filesystem::path sandbox_;
};
