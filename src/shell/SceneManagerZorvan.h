#pragma once
#include <string>

#include "engine/scene/Component.h"

// Every scene change goes through here; starting a game resets its progress first.
class SceneManagerZorvan : public engine::Component {
public:
    static inline std::string GameScene = "GameScene";

    // Replaces the current scene at the end of this frame.
    static void openSceneStatic(const std::string& scene);
    // Stores the mode, zero points and level 1, then opens the game.
    static void goToScene(int game);
    static std::string loadedLevelName();

    void openScene(const std::string& scene) { openSceneStatic(scene); }
    void openScene(int game) { goToScene(game); }
};
