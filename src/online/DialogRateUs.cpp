/*
 * Asks the user to rate the app once enough starts and enough time have passed. start does the
 * counting and the checks, then opens the dialog and connects its buttons. It shares
 * DialogNotification::shaMostrat with the notices so that only one of the two dialogs appears,
 * which needs the notice's awake, where the flag is cleared, to run first.
 */
#include "online/DialogRateUs.h"

#include "common/Prefs.h"
#include "device/Util.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "online/DialogNotification.h"

// The value is in seconds, as std::time gives it.
int64_t DialogRateUs::GetCurrentUnixTimestampMillis() { return int64_t(clock ? clock() : std::time(nullptr)); }

bool DialogRateUs::isDontShowAgain() { return Prefs::getInt(kDontShowAgainKey, 0) == 1; }
void DialogRateUs::dontShowAgain() { Prefs::setInt(kDontShowAgainKey, 1); }
int32_t DialogRateUs::getLaunchCount() { return Prefs::getInt(kLaunchCountKey, 0); }
void DialogRateUs::saveLaunchCount(int32_t count) { Prefs::setInt(kLaunchCountKey, count); }
void DialogRateUs::upLaunchCount() {
    // Wraps as the stored 32-bit value would, never undefined.
    saveLaunchCount(int32_t(uint32_t(getLaunchCount()) + 1u));
}
float DialogRateUs::getFirtsLaunch() { return Prefs::getFloat(kFirstLaunchKey, 0.f); }
void DialogRateUs::saveFirtsLaunch() { Prefs::setFloat(kFirstLaunchKey, float(GetCurrentUnixTimestampMillis())); }

void DialogRateUs::start() {
    if (isDontShowAgain()) return;
    upLaunchCount();
    // 0 means no date yet; once written, the date is kept by later starts.
    if (getFirtsLaunch() == 0.f) saveFirtsLaunch();
    // The count already includes this start.
    if (getLaunchCount() < LAUNCH_UNTIL_PROMPT) return;
    // In 32-bit floats, as the stored value is: present-day seconds are multiples of 128 there.
    const float due = getFirtsLaunch() + float(daysToMilis());
    if (due > float(GetCurrentUnixTimestampMillis())) return;
    if (DialogNotification::shaMostrat) return;
    DialogNotification::shaMostrat = true;

    if (!body) return;
    body->setActive(true);
    context().captureShown(gameObject());
    auto button = [this](const char* path) -> engine::Button* {
        engine::GameObject* go = body->find(path);
        return go ? go->getComponent<engine::Button>() : nullptr;
    };
    buttonRateNow_ = button("ImageBackground/Buttons/ButtonRateNow");
    buttonNoThanks_ = button("ImageBackground/Buttons/ButtonNoThanks");
    if (buttonRateNow_)
        buttonRateNow_->onClick.addListener([this] {
            // Ends the prompt for good: start returns on this mark before it counts.
            dontShowAgain();
            Util::goToRateApp();
            if (body) body->setActive(false);
        });
    if (buttonNoThanks_)
        buttonNoThanks_->onClick.addListener([this] {
            // Only the count restarts. The first date stays, so the prompt can return once
            // LAUNCH_UNTIL_PROMPT more starts are counted.
            saveLaunchCount(0);
            if (body) body->setActive(false);
        });
}

// Registered by name so that the dialog object can be set from scene data; start shows nothing
// without it.
LUMETTO_COMPONENT(DialogRateUs) { f.field("body", &DialogRateUs::body); }
