#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

using ShippedLayouts = EngineFixture;

TEST_F(ShippedLayouts, EveryShippedSceneAndTemplateLoadsWithoutErrors) {
    // The loader is strict, so a typo in any layout shows here (as an error line, which fails the test).
    namespace fs = std::filesystem;
    const fs::path assets = fs::path(LUMETTO_SOURCE_DIR) / "assets";
    int scenes = 0, templates = 0;
    for (auto& e : fs::directory_iterator(assets / "scenes")) {
        eng->openScene(e.path().stem().string());
        EXPECT_EQ(eng->sceneName(), e.path().stem().string());
        EXPECT_NE(eng->scene()->root().childCount(), 0u) << e.path();
        ++scenes;
    }
    eng->openScene("MainScene");
    for (auto& e : fs::directory_iterator(assets / "templates")) {
        EXPECT_NE(eng->instantiate(e.path().stem().string()), nullptr) << e.path();
        ++templates;
    }
    EXPECT_GE(scenes, 3);
    EXPECT_GE(templates, 5);
}

}  // namespace
