#include "shell/App.h"

#include "coins/CoinBurst.h"
#include "coins/CoinsHelper.h"
#include "common/Logs.h"
#include "common/Prefs.h"
#include "engine/scene/Registry.h"
#include "i18n/Idioma.h"
#include "shell/AppParams.h"
#include "shell/DialogSettings.h"

bool App::isFirstCoins() { return Prefs::getInt(AppParams::firtsTimeCoins, 0) == 0; }

void App::saveFirstCoins(bool firtsCoins) { Prefs::setInt(AppParams::firtsTimeCoins, firtsCoins ? 1 : 0); }

void App::awake() {
    Logs::isDebug = isDebugZorvan;
    if (!Idioma::isSavedIdioma()) Idioma::saveIdioma();
    DialogSettings::applyTextScale(context());
    // Coins a killed process left in the air; App is created first, before any screen grants more,
    // and a screen that was left normally has paid its own.
    CoinBurst::recover();
}

void App::start() {
    if (!isFirstCoins()) return;
    // The flag and the coins commit together: a kill can lose neither one without the other.
    const bool granted = Prefs::transaction(
        [] {
            saveFirstCoins(true);
            CoinsHelper::upCoins(firstRunCoins);
        },
        true);
    // Unflagged, the grant runs again at the next start.
    if (!granted) Logs::warn("first-run coins not granted: the settings store cannot commit them together");
}

LUMETTO_COMPONENT(App) { f.field("isDebugZorvan", &App::isDebugZorvan); }
