#pragma once
#include <functional>
#include <string>

#include "common/GameContext.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
class Component;
}

// Device actions any screen may call: toasts, delayed actions, first-time flags, the screen-on switch,
// named object lookup and the report e-mail.
class Util {
public:
    static inline const std::string toastTemplate = "CanvasToast";
    static inline const std::string toastTag = "Toast";
    static inline const std::string emailSubject = "Game bugs";

    // Shows text for `seconds` unless a toast is already up; without an owner the toast stays until the
    // screen goes.
    static void showToast(engine::Component* mb, const std::string& text, float seconds);
    static void delayAction(engine::Component* mb, float dTime, std::function<void()> callback);
    static bool isFirtsTime(const std::string& tag);
    static void doneFirtsTime(const std::string& tag);
    // The time-out the game sets to end its keep-screen-on request.
    static constexpr int kScreenOffTimeout = 1;
    static void screenOn();
    static void screenOff();

    template <class T>
    static T* findByNameAndObject(const std::string& name) {
        engine::Scene* scene = GameContext::get().scene();
        engine::GameObject* go = scene ? scene->findActive(name) : nullptr;
        if (!go) {
            engine::log::error("No se ha encontrado el GameObject con el nombre " + name);
            return nullptr;
        }
        return go->getComponent<T>();
    }

    static void SendEmail();
    static void SendEmail(const std::string& txtAdd);
    static std::string MyEscapeURL(const std::string& url);
    // The address the report e-mail goes to (configuration "supportEmail").
    static std::string supportEmail();

    // ---- Sharing and store links (UtilShare.cpp) ----
    static void share();  // the invitation text "compartir_punts"
    // Where there is no share sheet (the desktop): the invitation and link go to the clipboard, and a
    // toast says whether they got there.
    static void shareToClipboard(engine::Component* mb);
    // "compartir_punts" with the product name in place of "#appname".
    static std::string invitationText();
    // txt, a space and the download link, to the share sheet (Android, iOS; nothing elsewhere).
    static void share(const std::string& txt);
    // Android: with a PNG of the next drawn frame in the data folder; a second shot in the same second
    // gets "-2" after the time instead of replacing the first. Elsewhere the same as share(txt).
    static void shareWithScreenShot(const std::string& txt);
    static std::string getDownloadLink();
    static void goToRateApp();
    static void goToRateThisApp();
    static void goToRateApp(const std::string& pakage);
    static void goToMyAPPs();
    static void goToURL(const std::string& url);
    void goToZorvanWeb();  // the maker's social page (configuration "socialPage")
    // Android only: whether the package manager can launch that package.
    static bool isAppIsntalled(const std::string& package);
    static std::string getIphoneId(const std::string& pakage);
    struct LocalTime {
        int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    };
    // "yyyy-MM-dd-HHmmss", the stem of a screenshot's file name.
    static std::string screenshotStamp(const LocalTime& t);
    // The local time that names screenshots; empty means the device's clock (tests set a fixed one).
    static inline std::function<LocalTime()> screenshotClock;
    // ---- end of sharing and store links ----
};
