/*
 * Gives translation tests a recorder for log lines and an engine built on a temporary package
 * folder. The folder has to be filled before the engine is made from it. Loaded translations are
 * static, so they are cleared on both sides of a test.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "i18n/Idioma.h"
#include "support/EngineFixture.h"

// Collects the platform log while it lives.
struct LogCapture {
    std::vector<std::pair<engine::log::Level, std::string>> lines;
    engine::log::Sink previous;
    LogCapture() {
        // The sink captures this, so the object must stay where it is while it lives. Nested
        // captures have to end in reverse order, as each restores the sink it found.
        previous =
            engine::log::setSink([this](engine::log::Level l, const std::string& t) { lines.emplace_back(l, t); });
    }
    ~LogCapture() { engine::log::setSink(std::move(previous)); }
    bool has(engine::log::Level level, const std::string& text) const {
        for (auto& [l, t] : lines)
            if (l == level && t == text) return true;
        return false;
    }
};

// An engine whose app package is a folder holding only the translation resource the test gives.
class TranslationFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Idioma::resetTranslations();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Idioma::resetTranslations();
        std::error_code ec;
        // Empty when the test made no package.
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }

    // A package with `strings` as assets/Resources/string.txt; no resource at all when strings is null.
    void makeEngineWithStrings(const char* strings) {
        eng.reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name keep the folders of different tests apart; what an earlier run left
        // there is removed first.
        folder = std::filesystem::temp_directory_path() /
                 ("lumetto-strings-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "assets" / "Resources");
        if (strings) std::ofstream(folder / "assets" / "Resources" / "string.txt", std::ios::binary) << strings;
        engine::EngineConfig cfg;
        cfg.packagePath = folder.string();
        cfg.display = engine::EngineConfig::Display::None;
        eng = std::make_unique<engine::Engine>(std::move(cfg));
    }

    std::filesystem::path folder;
};
