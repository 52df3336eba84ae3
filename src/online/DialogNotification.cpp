/*
 * Keeps one remote notice in the preferences and shows it as a dialog, one step behind the
 * service. awake first judges the stored notice by the first-open mark and the day mark, and
 * showDialog passes it to create; only then does the poll start, whose answer goes through
 * receiveNotice into the store for a later creation. Picture notices also run downloadImage, which
 * puts the image into the stored fields as Base64. Those fields are, in order, id, type, package,
 * message, image name and image. Button presses can write marks that the next showing checks.
 */
#include "online/DialogNotification.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "coins/DailyCoinsManager.h"
#include "common/Config.h"
#include "common/GameContext.h"
#include "common/Logs.h"
#include "common/Platform.h"
#include "common/Prefs.h"
#include "device/Util.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/io/Crypto.h"
#include "engine/io/HttpClient.h"
#include "engine/platform/Services.h"
#include "engine/render/sdl/Backend.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphics.h"
#include "game/StringUtil.h"
#include "i18n/Idioma.h"
#include "i18n/TextScript.h"
#include "online/OnlineRequest.h"

using engine::utf8::trim;

namespace {

// A tick is 100 nanoseconds: 86,400 seconds times 10,000,000 ticks.
constexpr int64_t kTicksPerDay = 864000000000LL;

// Paths are looked up from "Body"; they must match the scene's object names, and a part that is
// not found is skipped.
const char* const kSubtitle = "ImageBackground/PanelVertical/PanelSubtitle";
const char* const kImage = "ImageBackground/PanelVertical/PanelSubtitle/ImageTitleMessage";
const char* const kTitle = "ImageBackground/PanelVertical/PanelSubtitle/TextTitleMessage";
const char* const kMessage = "ImageBackground/PanelVertical/TextMessage";
// The order is that of buttons_, main button first, so index 0 is the object named Button2 and
// index 2 is Button0.
const char* const kButtonPaths[3] = {"ImageBackground/Buttons2/Button2", "ImageBackground/Buttons2/Button1",
                                     "ImageBackground/Buttons2/Button0"};

// The platform's name as the poll reports it.
std::string platformName() {
    // Debug is tested first, so it overrides the real platform; whatever matches no test is
    // reported as LinuxPlayer.
    if (DialogNotification::debug) return "NO";
    if (Platform::isAndroid()) return "Android";
    if (Platform::isOSEditor()) return "OSXEditor";
    if (Platform::isIPhone()) return "IPhonePlayer";
    if (Platform::isWINEditor()) return "WindowsEditor";
    return "LinuxPlayer";
}

void setText(engine::GameObject* go, const std::string& text) {
    if (!go) return;
    if (engine::Text* t = TextScript::findText(*go)) t->setText(text);
}

std::string labelOf(const engine::Button* b) {
    if (!b) return "";
    const engine::Text* t = TextScript::findText(b->gameObject());
    return t ? t->text : "";
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty.
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
}

// Counts the decoded pictures, so that each gets a name of its own and does not replace one
// registered earlier.
int spriteSerial = 0;

// The shown buttons side by side in the middle of their row, in layout order.
void centreButtons(engine::GameObject* row) {
    if (!row) return;
    std::vector<engine::GameObject*> shown;
    for (auto& ch : row->children())
        if (ch->activeSelf()) shown.push_back(ch.get());
    // With no button shown there is nothing to place.
    if (shown.empty()) return;
    const float gap = 20, width = row->rect().size.x;
    // Starting at minus one gap leaves gaps only between buttons. Three buttons 100 wide give -20
    // + 3 * 120 = 340; in a row 400 wide they start at 30, 150 and 270, which leaves 30 on either
    // side.
    float total = -gap;
    for (auto* b : shown) total += b->rect().size.x + gap;
    float x = (width - total) / 2;
    for (auto* b : shown) {
        b->rect().pos.x = x;
        x += b->rect().size.x + gap;
    }
}

}  // namespace

// ---- configuration and marks ----

std::string DialogNotification::pathNotification() { return Config::getString("pathNotification", ""); }
std::string DialogNotification::URL_IMAGE() { return Config::getString("URL_IMAGE", ""); }

std::time_t DialogNotification::now() { return clock ? clock() : std::time(nullptr); }

std::string DialogNotification::getInformation() { return Prefs::getString(kInformationKey, ""); }

// The parts come back untrimmed, so callers trim what they compare or show.
std::vector<std::string> DialogNotification::getSplitInformation() { return StringUtil::split(getInformation(), ';'); }

// The whole notice is one preference string and is replaced as a whole. The Base64 alphabet has no
// ';', so the image field cannot break the split.
void DialogNotification::saveInformation(const std::vector<std::string>& info) {
    std::string joined;
    for (size_t i = 0; i < info.size(); ++i) joined += (i ? ";" : "") + info[i];
    Prefs::setString(kInformationKey, joined);
    showLog("saveInformation: " + joined);
}

std::string DialogNotification::getIdNotificationSaved() {
    auto f = getSplitInformation();
    return trim(f[0]);
}

std::string DialogNotification::getPackageNameNotificationSaved() {
    auto f = getSplitInformation();
    return f.size() > 2 ? trim(f[2]) : "";
}

int64_t DialogNotification::getTicks() {
    const std::string stored = Prefs::getString(kTicksKey, "0");
    try {
        size_t used = 0;
        const long long v = std::stoll(stored, &used);
        // stoll stops at the first character that is no digit, so "12x" would pass as 12 without
        // this length check.
        if (used == stored.size()) return v;
    } catch (const std::exception&) {
    }
    // Only saveTicks and resetTicks write the mark; anything else is a damaged store.
    engine::log::warn("notice: the day mark '" + stored + "' is not a number; taken as none");
    // With 0 as the mark the last showing lies far in the past, so the notice counts as due.
    return 0;
}

void DialogNotification::saveTicks() {
    // The mark is the day's midnight, not the moment of the press: a notice put off late in the
    // evening is due again the next day, not 24 hours later.
    Prefs::setString(kTicksKey, std::to_string(DailyCoinsManager::midnightTicks(now())));
}
void DialogNotification::resetTicks() { Prefs::setString(kTicksKey, "0"); }

// Stored the other way round: a missing key or 0 means the first opening is still to come, and
// saveFirstOpenApp(false) writes 1.
bool DialogNotification::isFirstOpenApp() { return Prefs::getInt(kFirstOpenKey, 0) == 0; }
void DialogNotification::saveFirstOpenApp(bool firtsCoins) { Prefs::setInt(kFirstOpenKey, firtsCoins ? 0 : 1); }

void DialogNotification::dontShowMore(const std::string& message_id, const std::string& package) {
    // The key joins package and id, so a later notice with a new id for the same package is not
    // silenced by this mark.
    Prefs::setInt(kNoMorePrefix + package + message_id, 1);
}
bool DialogNotification::isDontShowMore(const std::string& message_id, const std::string& package) {
    return Prefs::getInt(kNoMorePrefix + package + message_id, 0) == 1;
}

void DialogNotification::showLog(const std::string& txt) {
    if (debug) engine::log::info("DialogN: " + txt);
}
void DialogNotification::showLogError(const std::string& txt) {
    // Errors too are logged only in debug mode; in normal use a failed poll or picture leaves no
    // line from here.
    if (debug) engine::log::error("DialogN: " + txt);
}

// ---- images ----

std::optional<std::vector<uint8_t>> DialogNotification::decodeToPng(const std::vector<uint8_t>& data,
                                                                    std::string* error, int* width, int* height) {
    // Checked before the decoder sees them: it would allocate whatever the header claims.
    if (std::string why = notice::refuseImage(data.data(), data.size()); !why.empty()) {
        *error = why;
        return std::nullopt;
    }
    SDL_RWops* in = SDL_RWFromConstMem(data.data(), int(data.size()));
    // The 1 makes SDL_image close the stream itself, on failure as well. The stream reads directly
    // from data without a copy, so data must live until the load is done.
    SDL_Surface* s = in ? IMG_Load_RW(in, 1) : nullptr;
    if (!s) {
        *error = std::string("cannot decode the image: ") + IMG_GetError();
        return std::nullopt;
    }
    std::vector<uint8_t> png;
    // A failed encoding does not return here, because the surface must still be freed below.
    if (std::string why; !engine::encodePng(s, png, &why)) *error = "cannot encode the image as PNG: " + why;
    if (width) *width = s->w;
    if (height) *height = s->h;
    SDL_FreeSurface(s);
    if (png.empty()) return std::nullopt;
    return png;
}

std::optional<std::string> DialogNotification::Texture2DToBase64(const std::vector<uint8_t>& png) {
    if (png.empty()) return std::nullopt;
    return engine::crypto::base64Encode(png);
}

std::optional<DialogNotification::Sprite> DialogNotification::Base64ToSprite(const std::string& base64) {
    auto fail = [](const std::string& why) -> std::optional<Sprite> {
        showLogError("ERROR al carregar la imatge: " + why);
        return std::nullopt;
    };
    // Checked on the text, before decoding: Base64 takes 4 characters for every 3 bytes.
    if (base64.size() / 4 * 3 > notice::kMaxImageBytes)
        return fail("image text of " + std::to_string(base64.size()) + " characters, over the limit");
    const auto decoded = engine::crypto::base64Decode(base64);
    if (!decoded) return fail(decoded.error());
    const engine::crypto::Bytes& bytes = *decoded;
    // The size fields read next end at byte 23, so 24 bytes are the least that can be read. A
    // notice whose picture has not arrived yet has an empty image text and fails here at the
    // latest.
    if (bytes.size() < 24) return fail("image data of " + std::to_string(bytes.size()) + " bytes, too short");
    // A PNG header holds width and height as big-endian numbers in bytes 16 to 19 and 20 to 23;
    // the lower two bytes of each are used here. Bytes 2 and 128 give 2 * 256 + 128 = 640. The
    // stored image is PNG because downloadImage converts it before saving.
    const int w = bytes[18] * 256 + bytes[19], h = bytes[22] * 256 + bytes[23];
    if (w > int(notice::kMaxImageSide) || h > int(notice::kMaxImageSide))
        return fail("the image claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    std::string error;
    Sprite sp;
    auto png = decodeToPng(bytes, &error, &sp.width, &sp.height);
    if (!png) return fail(error);
    sp.sprite = "memory:notice-" + std::to_string(++spriteSerial) + ".png";
    // Without a game context the sprite still gets its name and size, but no image is registered
    // under that name.
    if (GameContext::has()) GameContext::get().putSprite(sp.sprite, std::move(*png));
    return sp;
}

// ---- the poll ----

std::string DialogNotification::pollAddress() {
    const engine::Services& s = GameContext::get().services();
    // The id of the stored notice goes along, so the address changes once a new notice has been
    // saved.
    return notice::pollUrl(pathNotification(), s.identity.packageName, platformName(), Idioma::getIdioma(),
                           getIdNotificationSaved(), s.identity.version);
}

engine::Task DialogNotification::downloadNotifications() {
    if (pathNotification().empty()) {
        showLog("no notice service configured");
        co_return;
    }
    const std::string url = pollAddress();
    showLog("Consulta: " + url);
    engine::log::info(url);
    // The coroutine pauses here until the answer is in; the limit caps how much of a body is
    // accepted.
    engine::HttpResponse r = co_await online::get(context().http(), url, notice::kMaxNoticeBytes);
    // An error page is no notice: only a 2xx answer is read.
    if (!r.ok()) {
        showLogError(r.error);
        co_return;
    }
    showLog("Rebut: " + r.text());
    receiveNotice(r.text());
}

void DialogNotification::receiveNotice(const std::string& body) {
    // Stored text must be text: a body that is not UTF-8 is refused whole, the stored notice kept.
    if (!engine::utf8::isValid(body)) {
        engine::log::warn("notice: the answer is not valid UTF-8; refused, the stored notice kept");
        return;
    }
    std::vector<std::string> fields = JSonToArray(body);
    // An answer with too few fields is dropped before anything is written, so the stored notice
    // and its day mark stay.
    if (fields.size() < 5) return;
    // Read before saveInformation overwrites it, since the comparison needs the old id and
    // package.
    const std::vector<std::string> stored = getSplitInformation();
    if (stored.size() >= 5) {
        // A different package or id makes it a new notice, which may show without waiting for the
        // next day. The same notice polled again keeps its mark, so a press on "later" still
        // holds.
        if (trim(stored[2]) != trim(fields[2]))
            resetTicks();
        else if (trim(stored[0]) != trim(fields[0]))
            resetTicks();
    }
    // This replaces the stored image field as well, which is why a picture notice fetches its
    // image after each accepted answer.
    saveInformation(fields);
    int32_t type = 0;
    if (StringUtil::parseInt(fields[1], type) &&
        (type == PUBLICITY || type == PUBLICITY_MESSAGE_FIX || type == PUBLICITY_MESSAGE_LINK))
        startCoroutine(downloadImage(fields));
}

// The fields are taken by value because the coroutine outlives its caller's vector: receiveNotice
// passes a local and create a temporary, both gone by the time the download ends.
engine::Task DialogNotification::downloadImage(std::vector<std::string> info) {
    if (info.size() < 5 || URL_IMAGE().empty()) co_return;
    const std::string url = URL_IMAGE() + info[4];
    showLog("Consulta imatge: " + url);
    engine::HttpResponse r = co_await online::get(context().http(), url, notice::kMaxImageBytes);
    if (!r.ok()) {
        showLogError(r.error);
        co_return;
    }
    std::string error;
    auto png = decodeToPng(r.body, &error);
    if (!png) {
        showLogError("ERROR al carregar la imatge: " + error + " (" + url + ")");
        co_return;
    }
    showLog("Rebut imatge: " + std::to_string(r.body.size()) + " bytes");
    // A small JPEG of noise can grow many times over as PNG; Base64ToSprite would refuse it at every
    // showing, and each showing would fetch and store it again.
    if (png->size() > notice::kMaxImageBytes) {
        showLogError("ERROR al carregar la imatge: the image is " + std::to_string(png->size()) +
                     " bytes as PNG, over the limit of " + std::to_string(notice::kMaxImageBytes) + " (" + url + ")");
        co_return;
    }
    // The image goes into the sixth field; a notice without that field is left as it was stored.
    if (info.size() < 6) co_return;
    auto text = Texture2DToBase64(*png);
    if (!text) co_return;
    info[5] = *text;
    // Only the store changes. A dialog already open keeps its look, and the picture appears at the
    // next showing.
    saveInformation(info);
}

// ---- the dialog ----

void DialogNotification::awake() {
    const int64_t today = DailyCoinsManager::midnightTicks(now());
    // Whole days since the mark: 0 on the day it was set, 1 on the next. A clock set back gives a
    // negative number, which also counts as not due.
    const int64_t days = (today - getTicks()) / kTicksPerDay;
    // Cleared before anything is shown, because DialogRateUs reads this flag to see whether a
    // notice has taken the turn.
    shaMostrat = false;
    if (isFirstOpenApp()) {
        // The very first opening only leaves its mark, so a new user meets no dialog; the poll
        // below still runs.
        saveFirstOpenApp(false);
        showLogError("Dialog No Created isFirstOpenApp");
    } else if (days < 1) {
        showLogError("Dialog No Created travelTime.Days >= 1 False");
    } else {
        showDialog();
    }
    // Started after the showing, so the dialog above works on the notice as it was stored, not on
    // this poll's answer.
    startCoroutine(downloadNotifications());
}

void DialogNotification::showDialog() {
    const std::vector<std::string> f = getSplitInformation();
    if (f.size() < 6) return;
    try {
        const std::string messageId = trim(f[0]);
        int32_t type = 0;
        // An unreadable or out-of-range type throws, and the handler below logs it; the exceptions
        // that create throws end there too.
        if (!StringUtil::parseInt(trim(f[1]), type) || type < -32768 || type > 32767)
            throw std::runtime_error("notice type '" + f[1] + "' is not a 16-bit number");
        const std::string package = trim(f[2]), message = trim(f[3]), image = trim(f[5]);
        std::string link;
        if (type == PUBLICITY_MESSAGE_LINK) {
            const size_t at = f[3].find(": ");
            // The link is all that follows the first ": ". The colon inside a web address is
            // followed by a slash, so it does not match.
            if (at != std::string::npos) link = f[3].substr(at + 2);
        }
        // Types of 0 or less show nothing, nor does a notice the user has refused or one whose
        // package is already installed.
        if (type > 0 && !isDontShowMore(messageId, package) && !Util::isAppIsntalled(package))
            create(type, message, package, messageId, image, link);
    } catch (const std::exception& e) {
        Logs::exception(e, "DialogNotification");
    }
}

void DialogNotification::create(int MESSAGE_TYPE, const std::string& missatge, const std::string& package,
                                const std::string& message_id, const std::string& image, const std::string& url) {
    showLog("Dialog mètode create(): \ntype: " + std::to_string(MESSAGE_TYPE) + "\nmessage: " + missatge +
            "\npackage: " + package + "\nmessage_id:" + message_id + "\nimage: " + image);
    engine::GameObject* body = gameObject().find("Body");
    if (!body) return;
    // Set only once "Body" is found; without it the rate prompt may still take its turn.
    shaMostrat = true;
    type_ = MESSAGE_TYPE;
    messageId_ = message_id;
    package_ = package;
    link_ = url;
    body_ = body;

    engine::GameObject* subtitle = body->find(kSubtitle);
    engine::GameObject* imageObject = body->find(kImage);
    // Both start hidden, so a notice without a picture shows nothing left from the scene or an
    // earlier call.
    if (imageObject) imageObject->setActive(false);
    if (subtitle) subtitle->setActive(false);

    if (MESSAGE_TYPE == PUBLICITY || MESSAGE_TYPE == PUBLICITY_MESSAGE_FIX || MESSAGE_TYPE == PUBLICITY_MESSAGE_LINK) {
        if (auto sprite = Base64ToSprite(image)) {
            if (engine::Image* img = imageObject ? imageObject->getComponent<engine::Image>() : nullptr) {
                img->sprite = sprite->sprite;
                img->preserveAspect = true;
            }
            if (imageObject) imageObject->setActive(true);
        } else {
            // The stored image is missing or unusable, so it is fetched again for a later showing;
            // this dialog opens with its title but no picture.
            startCoroutine(downloadImage(getSplitInformation()));
        }
        if (subtitle) subtitle->setActive(true);
    }

    std::string title, message = missatge;
    if (MESSAGE_TYPE == PUBLICITY_MESSAGE_FIX) {
        title = Idioma::getText("new_free_game");
        message = Idioma::getText("msg_publicitat");
        // For this type the notice's text is just the name of the app, put into a translated
        // sentence.
        replaceAll(message, "#appname", missatge);
    } else if (MESSAGE_TYPE == PUBLICITY_MESSAGE_LINK) {
        std::string s = missatge;
        // "News: address" becomes "News#address" and splits into title and message. A '#' already
        // in the text splits it as well, so the message may be cut short, while link_ was taken
        // separately and stays whole.
        replaceAll(s, ": ", "#");
        const std::vector<std::string> parts = StringUtil::split(s, '#');
        // Thrown before the body is activated below; showDialog catches it.
        if (parts.size() < 2) throw std::runtime_error("link notice '" + missatge + "' has no \": \" before its link");
        title = parts[0];
        message = parts[1];
    }
    setText(body->find(kTitle), title);
    engine::GameObject* messageObject = body->find(kMessage);
    setText(messageObject, message);
    // Without the picture and title the message takes their room too.
    if (messageObject && subtitle && !subtitle->activeSelf()) {
        engine::RectTransform& r = messageObject->rect();
        // The height grows before the position is cleared, since it needs the old value: position
        // 200 and height 300 become 0 and 500, and the far edge stays at 500. A second call adds
        // 0.
        r.size.y += r.pos.y;
        r.pos.y = 0;
    }

    for (int i = 0; i < 3; ++i) {
        engine::GameObject* go = body->find(kButtonPaths[i]);
        buttons_[i] = go ? go->getComponent<engine::Button>() : nullptr;
        // All three are switched on again, because an earlier call may have hidden some of them
        // for another type.
        if (go) go->setActive(true);
    }
    auto label = [this](int i, const std::string& tag) {
        if (buttons_[i]) setText(&buttons_[i]->gameObject(), Idioma::getText(tag));
    };
    auto hide = [this](int i) {
        if (buttons_[i]) buttons_[i]->gameObject().setActive(false);
    };
    switch (MESSAGE_TYPE) {
        case CRITICAL_UPDATE:
            label(0, BOTO_DESCARGAR), hide(1), hide(2);
            break;
        case PUBLICITY:
        case PUBLICITY_MESSAGE_FIX:
            label(0, BOTO_DESCARGAR), label(1, BOTO_DESPRES), label(2, BOTO_NO_GRACIES);
            break;
        case INTERNAL_MESSAGE:
            label(0, BOTO_OK), hide(1), hide(2);
            break;
        default:
            // Covers UPDATE, MESSAGE, PUBLICITY_MESSAGE_LINK and unknown positive types. Their
            // main button says OK, so pressMain does not open the app's page for them.
            label(0, BOTO_OK), label(1, BOTO_CANCELAR), hide(2);
            break;
    }

    // Must follow the switch: buttons hidden there are left out of the row.
    centreButtons(body->find("ImageBackground/Buttons2"));

    void (DialogNotification::*actions[3])() = {&DialogNotification::pressMain, &DialogNotification::pressSecond,
                                                &DialogNotification::pressThird};
    for (int i = 0; i < 3; ++i) {
        if (!buttons_[i]) continue;
        // create can run more than once on the same buttons; without this, one press would run its
        // action several times.
        buttons_[i]->onClick.removeAllListeners();
        buttons_[i]->onClick.addListener([this, a = actions[i]] { (this->*a)(); });
    }
    body->setActive(true);
    context().captureShown(gameObject());
}

void DialogNotification::pressMain() {
    // The action follows the label on the button rather than the type, so the label must still
    // equal the current translation. A link notice says OK and reaches only the second test.
    if (labelOf(buttons_[0].get()) == Idioma::getText(BOTO_DESCARGAR)) {
        if (type_ == PUBLICITY || type_ == PUBLICITY_MESSAGE_FIX) dontShowMore(messageId_, package_);
        Util::goToRateApp(package_);
    }
    if (type_ == PUBLICITY_MESSAGE_LINK) {
        // The link comes from the server: only a web page may reach the URL opener.
        if (notice::isWebLink(link_))
            Util::goToURL(link_);
        else
            engine::log::warn("notice: link '" + link_ + "' is not an http or https address; not opened");
    }
    // No day mark is written here, so a critical update or a plain message can show again at the
    // next creation.
    if (body_) body_->setActive(false);
}

void DialogNotification::pressSecond() {
    if (body_) body_->setActive(false);
    // Puts the notice off until the next day, unless a new one arrives and clears the mark.
    saveTicks();
}

void DialogNotification::pressThird() {
    // Refuses this id and package for good. No day mark is needed, as showDialog tests the refusal
    // itself.
    if (labelOf(buttons_[2].get()) == Idioma::getText(BOTO_NO_GRACIES)) dontShowMore(messageId_, package_);
    if (body_) body_->setActive(false);
}

LUMETTO_COMPONENT(DialogNotification) {}
