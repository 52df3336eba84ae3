/*
 * Connects the game to the game-services client: achievement and score reports, sign-in, the
 * service's own screens and progress kept in saved games. awake() publishes the component's
 * controls through static references and activates the client, start() may then sign in
 * automatically, and onSignIn() later switches those controls. Saving and loading are chains of
 * callbacks: a selection screen or a fixed name leads to onOpened(), which commits or reads. The
 * static mSaving tells these shared callbacks the direction, so it must be set before such a chain
 * begins.
 */
#include "online/PlayGames.h"

#include <SDL.h>

#include <ctime>

#include "common/GameContext.h"
#include "common/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/render/sdl/Backend.h"
#include "engine/scene/Registry.h"
#include "game/GamePref.h"
#include "online/GPSID.h"
#include "online/GameServicesClient.h"

namespace {
// These spellings are the stored keys. Correcting one would make existing installs read the
// default 0, as if nothing had been stored.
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
    // Only these exact levels report anything. A level between them, such as 7, falls through to
    // the default.
    switch (GamePref::getNivell()) {
        case 5:
            unlockArchievement(GPSID::achievement_responde_correctamente_5_preguntas());
            break;
        case 10:
            unlockArchievement(GPSID::achievement_responde_correctamente_10_preguntas());
            break;
        case 15:
            unlockArchievement(GPSID::achievement_responde_correctamente_15_preguntas());
            break;
        case 20:
            unlockArchievement(GPSID::achievement_responde_correctamente_20_preguntas());
            break;
        case 21:
            unlockArchievement(GPSID::achievement_lumetto());
            break;
        default:
            break;
    }
}

// Reports the whole progress, 100.0, in one call. The empty callback drops the result, so a failed
// report is not repeated here.
void PlayGames::unlockArchievement(const std::string& id) {
    client().reportProgress(engine::utf8::trim(id), 100.0, [](bool) {});
}

void PlayGames::unlockArchievementIncrementBy1(const std::string& id) { unlockArchievementIncrement(id, 1); }

// Passes the id on exactly as given, without the trimming that the unlock and score reports do.
void PlayGames::unlockArchievementIncrement(const std::string& id, int steps) {
    client().incrementAchievement(id, steps, [](bool) {});
}

void PlayGames::reportScore(int poins) {
    // A game with longer or no clocks is not measured against the others.
    if (GamePref::isAssistedGame()) return;
    reportScore(poins, GPSID::leaderboard_lumetto_tiempo());
}

void PlayGames::reportScore(int points, const std::string& id) {
    client().reportScore(int64_t(points), engine::utf8::trim(id), [](bool) {});
}

// ---- sign-in ----

bool PlayGames::automaticSignIN() {
    // Asking has a side effect: the first call marks the first time as past and answers true
    // without looking at the stored choice. Later calls depend on kAutomaticKey alone.
    if (isFirtstTimeAutomatic()) {
        saveFirstTime(true);
        return true;
    }
    // Here 0 means yes, and a missing key counts as 0.
    return Prefs::getInt(kAutomaticKey, 0) == 0;
}

// Passing true stores 1, which automaticSignIN() reads as no, so true blocks the next automatic
// attempt and false allows it. start() stores 1 before its attempt and onSignIn() stores 0 after a
// success: a player who got in is signed in again at the next start, one who cancelled is not.
void PlayGames::setAutomaticSignIN(bool automaticSignIN) { Prefs::setInt(kAutomaticKey, automaticSignIN ? 1 : 0); }

// A missing key reads as 0, so a fresh install is a first time. saveFirstTime(true) stores 1 and
// ends it.
bool PlayGames::isFirtstTimeAutomatic() { return Prefs::getInt(kFirstTimeKey, 0) == 0; }

void PlayGames::saveFirstTime(bool firtsTime) { Prefs::setInt(kFirstTimeKey, firtsTime ? 1 : 0); }

void PlayGames::InicioSesionGooglePlayStatic() { client().signIn(&PlayGames::onSignIn); }

void PlayGames::onSignIn(bool success) {
    // Only controls that still exist: the sign-in may have been started from another screen.
    if (panelSignInStatic) panelSignInStatic->setActive(success);
    if (buttonsIsSignInStatic) buttonsIsSignInStatic->gameObject().setActive(!success);
    if (success) setAutomaticSignIN(false);
    if (success && isSaveClound) {
        SaveToCloud(kSignInSaveName);
        OpenSavedGame(kSignInSaveName);
    }
}

void PlayGames::awake() {
    panelSignInStatic = panelIsSignIn;
    buttonsIsSignInStatic = buttonSignIn ? buttonSignIn->getComponent<engine::Button>() : nullptr;
    if (buttonsIsSignInStatic) buttonsIsSignInStatic->onClick.addListener(&PlayGames::InicioSesionGooglePlayStatic);

    // Searches the panel's direct children only and takes the first with the name. Without a
    // panel, child or Button it gives null, which also clears the static reference a previous
    // component left, and the listener is skipped.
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

    // Without cloud save the load button keeps the look its layout gives it, and no action.
    if (isSaveClound && buttonUiSave)
        if (auto* b = buttonUiSave->getComponent<engine::Button>()) b->onClick.addListener([this] { LoadFromCloud(); });

    client().setDebugLogging(false);
    // Activated here so that the client is ready before start() asks it to sign in.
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
    // showOrSignIn() takes only member functions without arguments, so the same choice is written
    // out for a screen that needs an id.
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

// ---- cloud save ----

namespace {

// Offset that newSaveName() adds to Unix time counted in ticks of 100 ns, 10,000,000 to the
// second.
constexpr int64_t kTicksAtUnixEpoch = 621355968000000000LL;
constexpr int kCoverWidth = 1024, kCoverHeight = 700;

std::tm localTime(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// Replaces the stored progress with the saved game's contents. A failed read leaves the progress
// as it was, but a successful read of no bytes hands over an empty text.
void readData(const engine::SavedGame& game) {
    client().readSavedGame(game, [](engine::SavedGameStatus st, const std::vector<uint8_t>& data) {
        if (st != engine::SavedGameStatus::Success) return;
        // Decoded as UTF-8: a byte that is not becomes U+FFFD.
        std::string text;
        for (char32_t cp :
             engine::utf8::decode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size())))
            text += engine::utf8::encode(cp);
        GamePref::saveProgress(text);
    });
}

// The cover: the top of the screen, (width div 1024) x 700 rows of it, or the blank picture.
std::vector<uint8_t> coverFrom(SDL_Surface* frame) {
    // SDL clears a new surface, so whatever the copy below does not cover stays blank.
    SDL_Surface* cover = SDL_CreateRGBSurfaceWithFormat(0, kCoverWidth, kCoverHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!cover) return {};
    if (frame) {
        // Integer division: a width of 1023 gives 0 rows, 1080 gives 700 and 2048 gives 1400. The
        // blit does not scale and is clipped to the cover, so at most the left 1024 columns of the
        // top 700 rows arrive.
        const int rows = (frame->w / kCoverWidth) * kCoverHeight;
        SDL_Rect from{0, 0, frame->w, rows};
        SDL_Rect to{0, 0, frame->w, rows};
        if (rows > 0) SDL_BlitSurface(frame, &from, cover, &to);
    }
    std::vector<uint8_t> png;
    // A failed encoding is only logged. The caller still commits the save, with whatever png
    // holds.
    if (std::string why; !engine::encodePng(cover, png, &why)) engine::log::error("saved game cover: " + why);
    SDL_FreeSurface(cover);
    return png;
}

void commitSave(const engine::SavedGame& game, std::vector<uint8_t> coverPng) {
    // One clock reading serves both the played time and the description, so the two agree.
    const std::time_t now = std::time(nullptr);
    const std::tm tm = localTime(now);
    engine::SavedGameChanges changes;
    changes.setPlayedTime = true;
    // The value is the local time of day in seconds, not a measured duration: 01:02:03 gives 3600
    // + 120 + 3 = 3723.
    changes.playedTimeSeconds = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
    changes.setDescription = true;
    // The format yields 19 characters, so 32 bytes hold it with its terminator.
    char when[32];
    std::strftime(when, sizeof when, "%m/%d/%Y %H:%M:%S", &tm);
    changes.description = std::string("Saved game at ") + when;
    changes.coverPng = std::move(coverPng);
    client().commitSavedGame(game, changes, GamePref::getProgress(),
                             [](engine::SavedGameStatus, const engine::SavedGame&) {});
}

void onOpened(engine::SavedGameStatus st, const engine::SavedGame& game) {
    if (st != engine::SavedGameStatus::Success) {
        engine::log::warn(std::string("Error opening game: ") + engine::statusName(st));
        return;
    }
    // The mode is looked up when the game has opened, not when the flow began, so it is the mode
    // of the latest flow.
    if (!PlayGames::mSaving) return readData(game);
    // The cover is read from the next drawn frame; a screen narrower than the cover gives none of it.
    if (GameContext::has() && GameContext::get().hasDisplay() && GameContext::get().width() >= kCoverWidth) {
        // The lambda copies game because the frame arrives after this function has returned, when
        // the reference may no longer be valid.
        GameContext::get().captureScreen([game](SDL_Surface* frame) { commitSave(game, coverFrom(frame)); });
    } else {
        commitSave(game, PlayGames::getScreenshot());
    }
}

void onSelected(engine::SelectUIStatus st, const engine::SavedGame& game) {
    if (st != engine::SelectUIStatus::SavedGameSelected) {
        engine::log::warn(std::string("Error selecting save game: ") + engine::statusName(st));
        return;
    }
    engine::log::info("opening saved game:  " + game.toString());
    std::string name = game.name;
    // An empty name while saving is replaced by a new one made from the clock. While loading it is
    // passed on unchanged.
    if (PlayGames::mSaving && name.empty()) name = PlayGames::newSaveName(std::time(nullptr));
    client().openSavedGame(name, &onOpened);
}

}  // namespace

std::string PlayGames::newSaveName(int64_t unixSeconds) {
    // The top bit is set in unsigned arithmetic, and read as signed the number becomes negative:
    // second 0 gives "save-8602016068854775808". The name changes once a second, so two calls
    // within the same second give the same name.
    const uint64_t ticks = uint64_t(unixSeconds * 10000000LL + kTicksAtUnixEpoch) | (uint64_t(1) << 63);
    return "save" + std::to_string(int64_t(ticks));
}

std::vector<uint8_t> PlayGames::getScreenshot() { return coverFrom(nullptr); }

// Loads whatever mSaving says, because it goes straight to readData() and not through onOpened().
// onSignIn() relies on this when it calls it right after SaveToCloud(), which leaves mSaving true.
void PlayGames::OpenSavedGame(const std::string& filename) {
    client().openSavedGame(filename, [](engine::SavedGameStatus st, const engine::SavedGame& game) {
        if (st == engine::SavedGameStatus::Success) readData(game);
    });
}

void PlayGames::SaveToCloud() {
    if (!client().isSignedIn()) return;
    engine::log::info("Saving progress to the cloud...");
    // Set before the screen is shown, since onSelected() and onOpened() both read it.
    mSaving = true;
    client().showSelectSavedGameUI("Save game progress", 4, true, true, &onSelected);
}

void PlayGames::SaveToCloud(const std::string& filename) {
    if (!client().isSignedIn()) return;
    engine::log::info("Saving progress to the cloud...");
    mSaving = true;
    // The name is already known, so the flow skips onSelected() and enters at onOpened().
    client().openSavedGame(filename, &onOpened);
}

void PlayGames::LoadFromCloud() {
    engine::log::info("Loading game progress from the cloud.");
    mSaving = false;
    client().showSelectSavedGameUI("Select saved game to load", 4, false, false, &onSelected);
}

// Clears the four control references only. mSaving and everything stored in Prefs keep their
// values.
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
        .method("showArchivements", &PlayGames::showArchivements)
        .method("LoadFromCloud", &PlayGames::LoadFromCloud);
}
