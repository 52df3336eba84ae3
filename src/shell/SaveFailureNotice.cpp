/*
 * Looks at the settings store's fault count on every update and raises one toast once there is a
 * fault and no other toast is up.
 */
#include "shell/SaveFailureNotice.h"

#include "device/Util.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"
#include "i18n/Idioma.h"

std::string SaveFailureNotice::text(const engine::SettingsStore::WriteFaults& faults) {
    return Idioma::getText(faults.diskFull ? "save_failed_full" : "save_failed_io");
}

void SaveFailureNotice::update() {
    if (told) return;
    const auto& faults = context().prefs().writeFaults();
    if (faults.count == 0) return;
    // Another toast goes first; this one waits for it instead of being dropped.
    if (!context().scene()->findWithTag(Util::toastTag).empty()) return;
    // The flag is static, so the notices of later screens stay quiet too.
    told = true;
    Util::showToast(this, text(faults), seconds);
}

LUMETTO_COMPONENT(SaveFailureNotice) { f.field("seconds", &SaveFailureNotice::seconds); }
