#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

// The game-services side of the game: achievement and score reports (static, for any screen), and the
// component that activates the client, signs the player in and switches the sign-in controls.
class PlayGames : public engine::Component {
public:
    // Layout fields.
    engine::Ref<engine::GameObject>
        panelIsSignIn;  // shown while signed in; children "ButtonLeaderBoard", "ButtonArchievements"
    engine::Ref<engine::GameObject> buttonSignIn;  // carries the sign-in button, shown while signed out
    engine::Ref<engine::GameObject> buttonUiSave;  // the cloud-load button; may be empty

    // The controls of the most recently created component; they may belong to a screen that is gone.
    static inline engine::Ref<engine::GameObject> panelSignInStatic;
    static inline engine::Ref<engine::Button> buttonsIsSignInStatic;
    static inline engine::Ref<engine::Button> buttonLeaderBoard;
    static inline engine::Ref<engine::Button> buttonArchievements;

    // Cloud save of the progress: on only in a build configured with LUMETTO_CLOUD_SAVE.
    static inline bool isSaveClound = LUMETTO_CLOUD_SAVE != 0;
    // The mode of the latest saved-game flow: true saving, false loading.
    static inline bool mSaving = false;
    static inline const std::string kSignInSaveName = "partida_guardada";

    void awake() override;
    void start() override;

    // Reports.
    static void unlockArchievement();
    static void unlockArchievementIncrementBy1(const std::string& id);
    static void unlockArchievementIncrement(const std::string& id, int steps);
    static void reportScore(int poins);

    // Sign-in.
    static bool automaticSignIN();
    static void setAutomaticSignIN(bool automaticSignIN);
    static bool isFirtstTimeAutomatic();
    static void saveFirstTime(bool firtsTime);
    static void InicioSesionGooglePlayStatic();

    // Screens.
    void showLeaderBoard() { showLeaderBoardStatic(); }
    static void showLeaderBoardStatic();
    static void showLeaderBoard(const std::string& id);
    static void showLeaderBoardGameMode();
    void showArchivements() { showArchivementsStatic(); }
    static void showArchivementsStatic();

    // Cloud save.
    static void OpenSavedGame(const std::string& filename);
    static void SaveToCloud();  // through the selection screen
    static void SaveToCloud(const std::string& filename);
    void LoadFromCloud();
    // The cover of a save: PNG of a 1024 x 700 image read from the top of the screen.
    static std::vector<uint8_t> getScreenshot();
    // "save" and the local time as a signed 64-bit number: UTC ticks with the local-time sign bit.
    static std::string newSaveName(int64_t unixSeconds);

    // Forgets the static references (tests start from a fresh process state).
    static void resetStatics();

private:
    static void unlockArchievement(const std::string& id);
    static void reportScore(int points, const std::string& id);
    static void onSignIn(bool success);
};
