/*
 * Carries out small device actions through the running game's services and settings. Timed work
 * runs as coroutines on the owner component: showToast() puts up an overlay and leaves its removal
 * to one, and delayAction() waits in another before the callback. The first-time flags are
 * integers in Prefs. SendEmail() assembles a mailto link, escaping subject and body, and hands it
 * to the platform to open.
 */
#include "device/Util.h"

#include "common/Config.h"
#include "common/Prefs.h"
#include "engine/platform/Services.h"
#include "engine/ui/Graphics.h"
#include "i18n/Idioma.h"

namespace {

// Finds toasts by tag, not by a kept pointer, so nothing dangles if the toast went away during the
// wait.
void destroyToasts(engine::SceneContext& eng) {
    if (!eng.scene()) return;
    for (auto* go : eng.scene()->findWithTag(Util::toastTag)) eng.destroy(go);
}

engine::Task removeToastsAfter(engine::SceneContext& eng, float seconds) {
    co_await engine::wait(seconds);
    destroyToasts(eng);
}

engine::Task runAfter(float seconds, std::function<void()> callback) {
    co_await engine::wait(seconds);
    // Calling an empty std::function would throw.
    if (callback) callback();
}

}  // namespace

void Util::showToast(engine::Component* mb, const std::string& text, float seconds) {
    // The owner's own scene takes the toast; without one, the running scene.
    const bool owned = mb && !mb->isDestroyed();
    engine::SceneContext& eng = owned ? mb->context() : GameContext::get();
    // A toast already up wins: the new text is dropped, not queued.
    if (!eng.scene() || !eng.scene()->findWithTag(toastTag).empty()) return;
    engine::GameObject* overlay = eng.instantiate(toastTemplate);
    if (!overlay) return;
    if (auto* toast = overlay->find("Toast"))
        if (auto* label = toast->find("TextToast"))
            if (auto* t = label->getComponent<engine::Text>()) t->setText(text);
    if (owned) mb->startCoroutine(removeToastsAfter(eng, seconds));
}

void Util::delayAction(engine::Component* mb, float dTime, std::function<void()> callback) {
    // Without a live owner the callback is dropped and never runs.
    if (!mb || mb->isDestroyed()) return;
    mb->startCoroutine(runAfter(dTime, std::move(callback)));
}

// A tag that was never stored reads as 1, hence as a first time; doneFirtsTime() stores 0.
bool Util::isFirtsTime(const std::string& tag) { return Prefs::getInt(tag, 1) == 1; }

void Util::doneFirtsTime(const std::string& tag) { Prefs::setInt(tag, 0); }

void Util::screenOn() { GameContext::get().services().sleepTimeout = engine::kSleepNever; }

void Util::screenOff() { GameContext::get().services().sleepTimeout = kScreenOffTimeout; }

std::string Util::supportEmail() { return Config::getString("supportEmail", "support@zorvangames.com"); }

void Util::SendEmail() { SendEmail(""); }

void Util::SendEmail(const std::string& txtAdd) {
    const auto& id = GameContext::get().services().identity;
    std::string subject = MyEscapeURL(emailSubject);
    std::string body = txtAdd + "\r\n" + id.packageName + "\r\n" + Idioma::getIdioma() + "\r\n\r\n";
    body += "--- " + id.productName + " " + id.version + " ---\r\n\r\n";
    std::string url = "mailto:" + supportEmail() + "?subject=" + subject + "&body=" + MyEscapeURL(body);
    GameContext::get().services().openUrl(url);
}

std::string Util::MyEscapeURL(const std::string& url) {
    static constexpr std::string_view kReserved = "@&;:<=>?\"'/\\!#%+$,{}|^[]`";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(url.size() * 3);
    // The byte is taken as unsigned so that UTF-8 bytes above 127 stay positive for the comparison
    // and the shift below.
    for (unsigned char b : url) {
        if (b == ' ') {
            out += "%20";
        } else if (b < 32 || b > 126 || kReserved.find(char(b)) != std::string_view::npos) {
            // High half first, then low: '&' is 38, 38 >> 4 is 2 and 38 & 15 is 6, giving "%26". A
            // two-byte UTF-8 letter becomes two such groups.
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += char(b);
        }
    }
    return out;
}
