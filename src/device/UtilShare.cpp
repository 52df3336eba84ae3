// Util's sharing and store links: share intents on Android, the share sheet on iOS, store pages.
#include <SDL.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "common/Config.h"
#include "common/Platform.h"
#include "device/Clipboard.h"
#include "device/GeneralSharingiOSBridge.h"
#include "device/IphoneId.h"
#include "device/Util.h"
#include "engine/platform/Services.h"
#include "engine/render/sdl/Backend.h"
#include "i18n/Idioma.h"
#include "online/NoticeFormat.h"

namespace fs = std::filesystem;
using engine::AndroidBridge;
using engine::JavaRef;

namespace {

const std::string kIntent = "android.content.Intent";

engine::Services& services() { return GameContext::get().services(); }
const std::string& ownPackage() { return services().identity.packageName; }

// A configured address without trailing slashes, so the fixed paths join it with exactly one.
std::string address(const std::string& key, const std::string& def) {
    // A value of nothing but slashes ends up empty; the empty() test in the loop then stops it
    // before back() is read from an empty string.
    std::string a = Config::getString(key, def);
    while (!a.empty() && a.back() == '/') a.pop_back();
    return a;
}
std::string googlePlayWeb() { return address("googlePlayWeb", "https://play.google.com"); }
std::string iosStoreWeb() { return address("iosStoreWeb", "https://apps.apple.com"); }
// Host alone, without a scheme, because goToRateApp() puts its own scheme in front.
std::string iosStoreHost() { return address("iosStoreHost", "apps.apple.com"); }
// Opened whole, with no path joined to it, so its end is left as configured.
std::string iosDeveloperPage() {
    return Config::getString("iosDeveloperPage", "https://apps.apple.com/developer/zorvan-games/id1234567890");
}
std::string socialPage() { return Config::getString("socialPage", "https://www.facebook.com/zorvangames"); }

std::string withLink(const std::string& txt) { return txt + " " + Util::getDownloadLink(); }

// Null, with a warning, when the services hold no bridge; callers test the result and give up.
AndroidBridge* android() {
    AndroidBridge* a = services().androidBridge.get();
    if (!a) engine::log::warn("android: no bridge to the Android API");
    return a;
}

// A new intent with ACTION_SEND set: the opening steps of both shares.
std::pair<JavaRef, JavaRef> newSendIntent(AndroidBridge& a) {
    // The class is returned along with the intent because callers still read the EXTRA_ names from
    // it.
    JavaRef cls = a.findClass(kIntent);
    JavaRef intent = a.newObject(kIntent);
    a.call(intent, "setAction", {a.getStaticString(cls, "ACTION_SEND")});
    return {cls, intent};
}

JavaRef currentActivity(AndroidBridge& a) {
    return a.getStaticObject(a.findClass(AndroidBridge::playerClass), "currentActivity");
}

// Errors thrown by the bridge end here as a log line, so a failed share does not interrupt the
// game.
void shareTextOnAndroid(const std::string& text) {
    AndroidBridge* a = android();
    if (!a) return;
    try {
        auto [cls, intent] = newSendIntent(*a);
        a->call(intent, "setType", {"text/plain"});
        a->call(intent, "putExtra", {a->getStaticString(cls, "EXTRA_TEXT"), text});
        a->call(currentActivity(*a), "startActivity", {intent});
    } catch (const std::exception& e) {
        engine::log::error(std::string("share: exception ") + e.what());
    }
}

Util::LocalTime deviceLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // std::tm counts years from 1900 and months from 0: tm_year 130 becomes 2030 and tm_mon 0
    // becomes 1.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

// Writes the frame as an RGB PNG in the data folder; the path, or "" with a log line. A second shot
// within the same second gets "-2" (then "-3"...) after the time: the share sheet reads the first file
// after we return, so replacing it would send the wrong picture.
std::string writeScreenshot(SDL_Surface* frame) {
    const std::string folder = services().dataPath;
    if (folder.empty()) {
        engine::log::error("screenshot: no data folder to write it in");
        return "";
    }
    std::error_code ec;
    // With ec the call reports errors instead of throwing. A folder that could not be made shows
    // up as a failed save, which is logged below.
    fs::create_directories(folder, ec);
    const std::string stamp =
        Util::screenshotStamp(Util::screenshotClock ? Util::screenshotClock() : deviceLocalTime());
    fs::path path = fs::absolute(fs::path(folder) / (stamp + ".png"), ec);
    // Each round rebuilds the name from the stamp, so suffixes do not pile up: "x.png", "x-2.png",
    // "x-3.png". If exists() hits an error it returns false, which ends the search.
    for (int n = 2; fs::exists(path, ec); ++n) path.replace_filename(stamp + "-" + std::to_string(n) + ".png");

    // Only this converted copy is freed here; the frame stays with the caller. Without a frame, or
    // when conversion fails, rgb is null, which SDL_FreeSurface accepts.
    SDL_Surface* rgb = frame ? SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    std::string err;
    const bool saved = engine::savePng(rgb, path.string(), &err);
    SDL_FreeSurface(rgb);
    if (!saved) {
        engine::log::error("screenshot: cannot write " + path.string() + ": " + err);
        return "";
    }
    return path.string();
}

// Runs once the captured frame arrives. The file is written before the bridge is asked for, so a
// failed write can still fall back to the text share.
void shareScreenshotOnAndroid(SDL_Surface* frame, const std::string& txt) {
    const std::string file = writeScreenshot(frame);
    if (file.empty()) {  // the words still go out
        shareTextOnAndroid(withLink(txt));
        return;
    }
    AndroidBridge* a = android();
    if (!a) return;
    try {
        // Built once, for it serves both as the end of the text and as the subject.
        const std::string link = Util::getDownloadLink();
        auto [cls, intent] = newSendIntent(*a);
        JavaRef uri = a->callStatic(a->findClass("android.net.Uri"), "parse", {"file://" + file});
        a->call(intent, "putExtra", {a->getStaticString(cls, "EXTRA_STREAM"), uri});
        a->call(intent, "putExtra", {a->getStaticString(cls, "EXTRA_TEXT"), txt + " " + link});
        a->call(intent, "putExtra", {a->getStaticString(cls, "EXTRA_SUBJECT"), link});
        a->call(intent, "setType", {"image/jpeg"});
        a->call(currentActivity(*a), "startActivity", {intent});
    } catch (const std::exception& e) {
        engine::log::error(std::string("share: exception ") + e.what());
    }
}

}  // namespace

std::string Util::invitationText() {
    std::string txt = Idioma::getText("compartir_punts");
    const std::string tag = "#appname", name = services().identity.productName;
    // The search goes on behind the inserted name, so a name that itself held the tag could not
    // loop forever. With "Play #appname" and "Quiz" the tag is found at 5, and the next search
    // starts at 9.
    for (size_t at = txt.find(tag); at != std::string::npos; at = txt.find(tag, at + name.size()))
        txt.replace(at, tag.size(), name);
    return txt;
}

void Util::share() { share(invitationText()); }

void Util::shareToClipboard(engine::Component* mb) {
    // The same words that share() sends: invitation, a space, the link.
    const Clipboard::Copy copy = Clipboard::setText(invitationText() + " " + getDownloadLink());
    showToast(mb,
              Idioma::getText(copy == Clipboard::Copy::Taken         ? "share_copied"
                              : copy == Clipboard::Copy::NoClipboard ? "share_not_copied"
                                                                     : "share_copy_refused"),
              2.5f);
}

// isIPhone() also holds for the macOS editor, so a share there goes to the iOS bridge, which warns
// if it is absent.
void Util::share(const std::string& txt) {
    if (Platform::isAndroid())
        shareTextOnAndroid(withLink(txt));
    else if (Platform::isIPhone())
        GeneralSharingiOSBridge::ShareSimpleText(withLink(txt));
}

void Util::shareWithScreenShot(const std::string& txt) {
    if (!Platform::isAndroid()) {
        share(txt);
        return;
    }
    auto& eng = GameContext::get();
    // Checked before asking for a frame, since the share waits inside the capture callback and
    // would otherwise never happen.
    if (!eng.hasDisplay()) {  // nothing is drawn, so no frame would ever come
        engine::log::warn("screenshot: no screen to capture; sharing the text alone");
        shareTextOnAndroid(withLink(txt));
        return;
    }
    // txt is captured by value: the callback may run after this call has returned, when a
    // reference would dangle.
    eng.captureScreen([txt](SDL_Surface* frame) { shareScreenshotOnAndroid(frame, txt); });
}

// Zero padding gives a fixed width, so names sort by time: 2030, 3, 7, 9, 5, 2 gives
// "2030-03-07-090502".
std::string Util::screenshotStamp(const LocalTime& t) {
    char s[40];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return s;
}

// Everything that is not iOS gets the Google Play address, the desktop included, so
// shareToClipboard() has a link to copy there.
std::string Util::getDownloadLink() {
    if (Platform::isIPhone()) return iosStoreWeb() + "/app/id" + getIphoneId(ownPackage());
    return googlePlayWeb() + "/store/apps/details?id=" + ownPackage();
}

void Util::goToRateApp() { goToRateApp(ownPackage()); }

void Util::goToRateThisApp() { goToRateApp(); }

void Util::goToRateApp(const std::string& pakage) {
    if (Platform::isAndroid()) {
        // The store is chosen by who installed the game: an installer name containing "amazon"
        // opens the Amazon store, another or an empty one opens Google Play.
        const bool amazon = services().installerName.find("amazon") != std::string::npos;
        goToURL((amazon ? "amzn://apps/android?p=" : "market://details?id=") + pakage);
    } else if (Platform::isIPhone()) {
        goToURL("itms-apps://" + iosStoreHost() + "/app/id" + getIphoneId(pakage));
    } else {
        // No desktop opens market:// links: the store's web page of the package instead. A notice's
        // package comes from the server, so it goes in escaped.
        goToURL(googlePlayWeb() + "/store/apps/details?id=" + notice::percentEncode(pakage));
    }
}

void Util::goToMyAPPs() {
    if (Platform::isAndroid())
        goToURL("market://search?q=pub:Zorvan+Games");
    else if (Platform::isIPhone())
        goToURL(iosDeveloperPage());
    else
        goToURL(googlePlayWeb() + "/store/apps/developer?id=Zorvan+Games");
}

void Util::goToURL(const std::string& url) { services().openUrl(url); }

void Util::goToZorvanWeb() { goToURL(socialPage()); }

bool Util::isAppIsntalled(const std::string& package) {
    if (!Platform::isAndroid()) return false;
    AndroidBridge* a = android();
    if (!a) return false;
    // A bridge error counts as not installed, the same answer as on other platforms or without a
    // bridge.
    try {
        JavaRef packageManager = a->call(currentActivity(*a), "getPackageManager");
        engine::log::info(" ********LaunchOtherApp ");
        // Android returns no intent for a package that is absent or has nothing to launch; the
        // empty reference then converts to false.
        return bool(a->call(packageManager, "getLaunchIntentForPackage", {package}));
    } catch (const std::exception& e) {
        engine::log::error(std::string("exception") + e.what());
        return false;
    }
}

// Only the game's own package has a known store number. Another package, or a call outside iOS,
// gets its argument back unchanged.
std::string Util::getIphoneId(const std::string& pakage) {
    return Platform::isIPhone() && pakage == ownPackage() ? IphoneId::gameIdStatic() : pakage;
}
