#include "online/PlayGames.h"

#include "common/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/scene/Registry.h"
#include "game/GamePref.h"
#include "online/GPSID.h"
#include "online/GameServicesClient.h"

namespace {
const char* const kFirstTimeKey = "isFirtstTimeAutomatic";
const char* const kAutomaticKey = "automaticSignIN";

engine::GameServices& client() { return GameServicesClient::get(); }
void logSignedIn() { engine::log::info(client().isSignedIn() ? "True" : "False"); }
// A screen while signed out turns into a sign-in; the screen is not opened after it.
void showOrSignIn(void (engine::GameServices::*show)()) {
    if (client().isSignedIn())
        (client().*show)();
    else
        PlayGames::InicioSesionGooglePlayStatic();
}
}  // namespace

// ---- reports ----

void PlayGames::unlockArchievement() {
    switch (GamePref::getNivell()) {
        case 5: unlockArchievement(GPSID::achievement_responde_correctamente_5_preguntas()); break;
        case 10: unlockArchievement(GPSID::achievement_responde_correctamente_10_preguntas()); break;
        case 15: unlockArchievement(GPSID::achievement_responde_correctamente_15_preguntas()); break;
        case 20: unlockArchievement(GPSID::achievement_responde_correctamente_20_preguntas()); break;
        case 21: unlockArchievement(GPSID::achievement_lumetto()); break;
        default: break;
    }
}

void PlayGames::unlockArchievement(const std::string& id) {
    client().reportProgress(engine::utf8::trim(id), 100.0, [](bool) {});
}

void PlayGames::unlockArchievementIncrementBy1(const std::string& id) { unlockArchievementIncrement(id, 1); }

void PlayGames::unlockArchievementIncrement(const std::string& id, int steps) {
    client().incrementAchievement(id, steps, [](bool) {});
}

void PlayGames::reportScore(int poins) { reportScore(poins, GPSID::leaderboard_lumetto_tiempo()); }

void PlayGames::reportScore(int points, const std::string& id) {
    client().reportScore(int64_t(points), engine::utf8::trim(id), [](bool) {});
}

// ---- sign-in ----

bool PlayGames::automaticSignIN() {
    if (isFirtstTimeAutomatic()) {
        saveFirstTime(true);
        return true;
    }
    return Prefs::getInt(kAutomaticKey, 0) == 0;
}

void PlayGames::setAutomaticSignIN(bool automaticSignIN) { Prefs::setInt(kAutomaticKey, automaticSignIN ? 1 : 0); }

bool PlayGames::isFirtstTimeAutomatic() { return Prefs::getInt(kFirstTimeKey, 0) == 0; }

void PlayGames::saveFirstTime(bool firtsTime) { Prefs::setInt(kFirstTimeKey, firtsTime ? 1 : 0); }

void PlayGames::InicioSesionGooglePlayStatic() { client().signIn(&PlayGames::onSignIn); }

void PlayGames::onSignIn(bool success) {
    // Only controls that still exist: the sign-in may have been started from another screen.
    if (panelSignInStatic) panelSignInStatic->setActive(success);
    if (buttonsIsSignInStatic) buttonsIsSignInStatic->gameObject().setActive(!success);
    if (success) setAutomaticSignIN(false);
}

void PlayGames::awake() {
    panelSignInStatic = panelIsSignIn;
    buttonsIsSignInStatic = buttonSignIn ? buttonSignIn->getComponent<engine::Button>() : nullptr;
    if (buttonsIsSignInStatic) buttonsIsSignInStatic->onClick.addListener(&PlayGames::InicioSesionGooglePlayStatic);

    auto childButton = [this](const char* name) -> engine::Button* {
        if (!panelIsSignIn) return nullptr;
        for (auto& ch : panelIsSignIn->children())
            if (ch->name() == name) return ch->getComponent<engine::Button>();
        return nullptr;
    };
    buttonLeaderBoard = childButton("ButtonLeaderBoard");
    if (buttonLeaderBoard) buttonLeaderBoard->onClick.addListener(&PlayGames::showLeaderBoardStatic);
    buttonArchievements = childButton("ButtonArchievements");
    if (buttonArchievements) buttonArchievements->onClick.addListener(&PlayGames::showArchivementsStatic);

    // buttonUiSave keeps the look its layout gives it while cloud save is off.

    client().setDebugLogging(false);
    client().activate();
}

void PlayGames::start() {
    if (automaticSignIN()) {
        // Stored before the attempt: a failed or cancelled automatic sign-in is not repeated.
        setAutomaticSignIN(true);
        InicioSesionGooglePlayStatic();
    }
}

// ---- screens ----

void PlayGames::showLeaderBoardStatic() {
    logSignedIn();
    showOrSignIn(&engine::GameServices::showLeaderboards);
}

void PlayGames::showLeaderBoard(const std::string& id) {
    if (client().isSignedIn())
        client().showLeaderboard(id);
    else
        InicioSesionGooglePlayStatic();
}

void PlayGames::showLeaderBoardGameMode() { showLeaderBoard(GPSID::leaderboard_lumetto_tiempo()); }

void PlayGames::showArchivementsStatic() {
    logSignedIn();
    showOrSignIn(&engine::GameServices::showAchievements);
}

void PlayGames::resetStatics() {
    panelSignInStatic.reset();
    buttonsIsSignInStatic.reset();
    buttonLeaderBoard.reset();
    buttonArchievements.reset();
}

LUMETTO_COMPONENT(PlayGames) {
    f.field("panelIsSignIn", &PlayGames::panelIsSignIn)
        .field("buttonSignIn", &PlayGames::buttonSignIn)
        .field("buttonUiSave", &PlayGames::buttonUiSave)
        .method("showLeaderBoard", &PlayGames::showLeaderBoard)
        .method("showArchivements", &PlayGames::showArchivements);
}
