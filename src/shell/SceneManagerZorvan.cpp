#include "shell/SceneManagerZorvan.h"

#include "common/GameContext.h"
#include "engine/scene/Registry.h"
#include "game/DailyLadder.h"
#include "game/DataBaseAccess.h"
#include "game/GamePref.h"
#include "shell/PlaySettings.h"

void SceneManagerZorvan::openSceneStatic(const std::string& scene) { GameContext::get().requestScene(scene); }

void SceneManagerZorvan::goToScene(int game) {
    // Every game but the one the daily ladder starts draws at random.
    DailyLadder::active = false;
    DataBaseAccess::fixedIds.clear();
    // The mode first: the points key follows the stored mode.
    GamePref::saveGameMode(game);
    GamePref::savePoints(0);
    GamePref::saveNivell(1);
    GamePref::saveAssistedGame(PlaySettings::isAssisted());
    openSceneStatic(GameScene);
}

std::string SceneManagerZorvan::loadedLevelName() { return GameContext::get().sceneName(); }

// openScene is overloaded, so each cast picks one version: a scene name or a game mode.
LUMETTO_COMPONENT(SceneManagerZorvan) {
    f.method("openScene", static_cast<void (SceneManagerZorvan::*)(const std::string&)>(&SceneManagerZorvan::openScene))
        .method("openScene", static_cast<void (SceneManagerZorvan::*)(int)>(&SceneManagerZorvan::openScene));
}
