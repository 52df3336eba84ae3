/*
 * Checks the notice dialog from the service's answer to the effect of its buttons, with a local
 * service that records which addresses are asked for. A start shows the notice that an earlier
 * start has stored and then polls for the next one, so an answer appears one start later. What
 * lasts between starts lies in the preferences: the first-open flag, the stored notice, the day
 * mark in DialogNoti and the NO_MORE marks. Pictures are made by the helpers at the top, and their
 * limits are tested both through a start and directly on Base64ToSprite.
 */
#include "online/DialogNotification.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "coins/DailyCoinsManager.h"
#include "engine/io/Crypto.h"
#include "engine/render/sdl/Backend.h"
#include "engine/ui/Graphics.h"
#include "game/StringUtil.h"
#include "i18n/TextScript.h"
#include "src/online/ClaimedPng.h"
#include "src/online/OnlineFixture.h"

namespace {

// Gives a picture of a single colour as PNG bytes, through the engine's own encoder.
std::string png(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    std::vector<uint8_t> b;
    engine::encodePng(s, b, nullptr);
    SDL_FreeSurface(s);
    return std::string(b.begin(), b.end());
}

// A JPEG of random pixels: small as JPEG, close to raw size once decoded and kept as PNG.
std::string noiseJpeg(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    // A xorshift generator with a fixed seed, so the pixels are the same in every run. The seed
    // must not be 0, because the generator would then stay at 0.
    uint32_t x = 2463534242u;
    for (int y = 0; y < h; ++y) {
        // Rows lie pitch bytes apart, which can be more than the w * 3 bytes of their pixels.
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int i = 0; i < w * 3; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            row[i] = uint8_t(x);
        }
    }
    // Has room for the raw size and is cut to what was written. A failed save gives an empty
    // string, which the caller's size check catches.
    std::string buf(size_t(w) * h * 3, '\0');
    SDL_RWops* out = SDL_RWFromMem(buf.data(), int(buf.size()));
    const int rc = IMG_SaveJPG_RW(s, out, 0, 75);
    // The position in the stream is the length of the JPEG, so it must be read before the stream
    // is closed.
    buf.resize(rc == 0 ? size_t(SDL_RWtell(out)) : 0);
    SDL_RWclose(out);
    SDL_FreeSurface(s);
    return buf;
}

std::string base64(const std::string& bytes) { return engine::crypto::base64Encode({bytes.begin(), bytes.end()}); }

class DialogNotificationTest : public OnlineFixture {
protected:
    // A start on an installation that has already opened the app once.
    void seenBefore() { prefs().setInt("firts_time_open_app", 1); }
    void store(const std::string& notice) { prefs().setString("text_information2", notice); }
    std::string stored() { return prefs().getString("text_information2", ""); }
    std::string text(const std::string& path) {
        auto* t = comp<engine::Text>("Canvas/DialogNotification/Body/ImageBackground/" + path);
        // The marker keeps a control that is absent apart from one whose text is empty.
        return t ? t->text : "<none>";
    }
    // Button2 is the main button, Button1 the second and Button0 the third. A button that is
    // absent or switched off gives "-", which the table of types uses for buttons a type does not
    // have.
    std::string label(int i) {
        auto* go = find("Canvas/DialogNotification/Body/ImageBackground/Buttons2/Button" + std::to_string(i));
        if (!go || !go->activeSelf()) return "-";
        return TextScript::findText(*go)->text;
    }
    bool active(const std::string& path) {
        auto* go = find("Canvas/DialogNotification/Body/ImageBackground/PanelVertical/" + path);
        return go && go->activeSelf();
    }
};

}  // namespace

TEST_F(DialogNotificationTest, TheFirstStartShowsNothingMarksTheInstallationAndPollsWithAnEmptyLastId) {
    store("9;4;com.zorvan.lumetto;Hello;;");
    // The answer is a JSON array of six strings, in the order id, type, package, text, image name
    // and picture data. It is stored with semicolons between them.
    service.set([&] { service.notice = R"(["41","1","com.zorvan.lumetto","Please update","",""])"; });
    start();
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(prefs().getInt("firts_time_open_app", 0), 1);
    ASSERT_EQ(service.targets().size(), 1u);
    // The poll carries id 9 from the stored notice, even though this first start did not show it.
    EXPECT_EQ(service.targets()[0],
              "/notification?package=com.zorvan.lumetto&platform=LinuxPlayer&language=en"
              "&lastDialogId=9&version=010&lang=en");
    EXPECT_EQ(stored(), "41;1;com.zorvan.lumetto;Please update;;");
    EXPECT_TRUE(wasLogged("/notification?package=com.zorvan.lumetto"));  // the address reaches the platform log

    // The next start shows the notice received by this one, and asks with its id.
    start();
    EXPECT_TRUE(noticeShown());
    EXPECT_TRUE(DialogNotification::shaMostrat);
    EXPECT_NE(service.targets().back().find("&lastDialogId=41&"), std::string::npos);
}

TEST_F(DialogNotificationTest, EachTypeGetsItsButtonsTitleAndMessage) {
    seenBefore();
    expectError("notice type 'x' is not a 16-bit number");
    expectError("notice type '70000' is not a 16-bit number");
    expectError("link notice 'A link notice without its link' has no \": \" before its link");
    const struct {
        const char* notice;
        bool shown;
        std::string title, message, main, second, third;
    } cases[] = {
        {"1;1;com.a;Update now;;", true, "", "Update now", "Download", "-", "-"},
        {"2;2;com.a;A better version;;", true, "", "A better version", "OK", "Close", "-"},
        {"4;4;com.a;Maintenance tonight;;", true, "", "Maintenance tonight", "OK", "-", "-"},
        {"5;5;com.a; Hello ;;", true, "", "Hello", "OK", "Close", "-"},
        {"9;9;com.a;Odd type;;", true, "", "Odd type", "OK", "Close", "-"},
        {"3;3;com.b;Try our other game;img;", true, "", "Try our other game", "Download", "Later", "No, thanks"},
        {"6;6;com.b;Quizmo;img;", true, "New free game!", "Try Quizmo, our new game. It's free!", "Download", "Later",
         "No, thanks"},
        {"7;7;com.b;Live tonight: https://z.example.org/live;img;", true, "Live tonight", "https://z.example.org/live",
         "OK", "Close", "-"},
        {"0;0;com.a;Nothing;;", false, "", "", "", "", ""},
        {"8;-3;com.a;Nothing;;", false, "", "", "", "", ""},
        {"8;x;com.a;Nothing;;", false, "", "", "", "", ""},
        {"8;70000;com.a;Nothing;;", false, "", "", "", "", ""},
        {"8;7;com.a;A link notice without its link;;", false, "", "", "", "", ""},
        {"8;5;com.a;Five fields only;", false, "", "", "", "", ""},
        {"", false, "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        store(c.notice);
        // An empty array is not stored, so the notice of this round stays in place.
        service.set([&] { service.notice = "[]"; });
        start();
        EXPECT_EQ(noticeShown(), c.shown);
        // A dialog that is not up has no texts or buttons to compare.
        if (!c.shown || !noticeShown()) continue;
        EXPECT_EQ(text("PanelVertical/PanelSubtitle/TextTitleMessage"), c.title);
        EXPECT_EQ(text("PanelVertical/TextMessage"), c.message);
        EXPECT_EQ(label(2), c.main);
        EXPECT_EQ(label(1), c.second);
        EXPECT_EQ(label(0), c.third);
    }
}

TEST_F(DialogNotificationTest, ButtonsMarkOpenAndPutOffAsTheirTypeSays) {
    seenBefore();
    struct Case {
        const char* name;
        const char* notice;
        int button;  // 0 main, 1 second, 2 third
        std::vector<std::string> opened;
        bool neverAgain, putOff;
    };
    // This local string hides the member function of the same name, which is why the loop calls
    // this->store.
    const std::string store = "https://play.google.com/store/apps/details?id=";
    const Case cases[] = {
        {"type 3 download", "30;3;com.b;Other game;i;", 0, {store + "com.b"}, true, false},
        {"type 6 download", "60;6;com.b;Quizmo;i;", 0, {store + "com.b"}, true, false},
        {"type 1 download", "10;1;com.zorvan.lumetto;Update;;", 0, {store + "com.zorvan.lumetto"}, false, false},
        {"type 7 link",
         "70;7;com.b;Live: https://z.example.org/live?a=1;i;",
         0,
         {"https://z.example.org/live?a=1"},
         false,
         false},
        {"type 7 other scheme", "71;7;com.b;Live: file:///etc/passwd;i;", 0, {}, false, false},
        {"type 5 OK", "50;5;com.a;Hi;;", 0, {}, false, false},
        {"type 3 later", "31;3;com.b;Other game;i;", 1, {}, false, true},
        {"type 5 close", "51;5;com.a;Hi;;", 1, {}, false, true},
        {"type 3 no thanks", "32;3;com.b;Other game;i;", 2, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes back the mark a put-off case has left; otherwise the next notice would stay hidden
        // and the round would fail.
        prefs().setString("DialogNoti", "0");
        this->store(c.notice);
        start();
        ASSERT_TRUE(noticeShown());
        // From here the list holds just what the click opens.
        urls->opened.clear();
        DialogNotification* n = notice();
        engine::Button* b = c.button == 0 ? n->mainButton() : c.button == 1 ? n->secondButton() : n->thirdButton();
        b->click();
        EXPECT_FALSE(noticeShown());
        EXPECT_EQ(urls->opened, c.opened);
        const auto f = StringUtil::split(c.notice, ';');
        // The key is made of package and id, so the first case sets NO_MOREcom.b30. Another notice
        // from the same package has another key and can still appear.
        EXPECT_EQ(prefs().getInt("NO_MORE" + f[2] + f[0], 0), c.neverAgain ? 1 : 0);
        EXPECT_EQ(prefs().getString("DialogNoti", "0") != "0", c.putOff);
        // The second start shows what the marks do. A plain OK leaves neither mark, so that notice
        // comes back, while "never again" and "put off" both keep it away.
        start();
        EXPECT_EQ(noticeShown(), !c.neverAgain && !c.putOff);
    }
    EXPECT_TRUE(wasLogged("link 'file:///etc/passwd' is not an http or https address; not opened"));
    EXPECT_FALSE(wasLogged("DialogN: "));
}

TEST_F(DialogNotificationTest, APutOffLastsTheRestOfTheDayUnlessANewNoticeArrives) {
    seenBefore();
    store("5;5;com.a;Hi;;");
    service.set([&] { service.notice = R"(["5","5","com.a","Hi","",""])"; });
    start();
    notice()->secondButton()->click();
    const std::string mark = prefs().getString("DialogNoti", "0");
    // The mark is the tick count of a midnight, so the comparison goes by calendar day and not by
    // 24 hours. Below, the step from 23:59 to 00:01 is enough to bring the notice back.
    EXPECT_EQ(mark, std::to_string(DailyCoinsManager::midnightTicks(now)));

    setNow(2024, 3, 10, 23, 59, 0);
    start();
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(prefs().getString("DialogNoti", "0"), mark);  // the same notice again keeps the mark

    setNow(2024, 3, 11, 0, 1, 0);
    start();
    EXPECT_TRUE(noticeShown());

    // Put off again today; a notice with another id clears the mark, and so does another package.
    notice()->secondButton()->click();
    service.set([&] { service.notice = R"(["6","5","com.a","News","",""])"; });
    start();
    // The old mark still counts when this start decides what to show. Only the poll after that
    // stores notice 6 and sets the mark to "0", so the news appears at the start that follows.
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(prefs().getString("DialogNoti", "x"), "0");
    start();
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(text("PanelVertical/TextMessage"), "News");

    // A mark after today (the clock was set back) keeps every notice hidden.
    prefs().setString("DialogNoti", std::to_string(DailyCoinsManager::midnightTicks(now) + 3 * 864000000000LL));
    // One day is 864000000000 ticks of 100 nanoseconds, so the mark now lies three days ahead.
    start();
    EXPECT_FALSE(noticeShown());
}

TEST_F(DialogNotificationTest, AnswersWithoutFiveFieldsAndFailedRequestsLeaveTheStoredNotice) {
    seenBefore();
    const std::string kept = "5;5;com.a;Hi;;";
    // The bodies are an empty array, four fields where five are needed, a web page, nothing at
    // all, and one with 2097152 filler bytes, about twice the limit named in the log line below.
    for (std::string body :
         {std::string("[]"), std::string(R"(["1","2","3","4"])"), std::string("<html>busy</html>"), std::string(""),
          std::string(R"(["1","1","com.a","big)") + std::string(2u << 20, 'x') + "\"]"}) {
        SCOPED_TRACE(body.substr(0, 40));
        store(kept);
        service.set([&] { service.notice = body; });
        start();
        EXPECT_EQ(stored(), kept);
    }
    EXPECT_TRUE(wasLogged("over the limit of 1048576; taken as a failed request"));
    // Server text that is not UTF-8 is never stored.
    store(kept);
    // The byte e9 begins a three-byte sequence in UTF-8, but a quotation mark follows it, so the
    // text is not valid.
    service.set([&] { service.notice = "[\"9\",\"5\",\"com.a\",\"Caf\xe9\",\"\",\"\"]"; });
    start();
    EXPECT_EQ(stored(), kept);
    EXPECT_TRUE(wasLogged("not valid UTF-8; refused"));
    // An error page that reads as a notice is still an error page.
    for (int status : {500, 404, 304}) {
        SCOPED_TRACE(status);
        store(kept);
        service.set([&] {
            service.notice = R"(["9","5","com.a","Error page","",""])";
            service.noticeStatus = status;
        });
        start();
        EXPECT_EQ(stored(), kept);
    }
    // The status stays set from one start to the next, so it is put back to 200.
    service.set([&] { service.noticeStatus = 200; });
    // No service: nothing is asked, nothing changes.
    Config::set("pathNotification", "");
    const size_t asked = service.targets().size();
    start();
    EXPECT_EQ(service.targets().size(), asked);
    EXPECT_EQ(stored(), kept);
}

TEST_F(DialogNotificationTest, APictureNoticeFetchesItsImageAndKeepsItAsBase64Png) {
    seenBefore();
    const std::string picture = png(320, 200);
    const std::string noise = noiseJpeg(2400, 2400);
    ASSERT_GT(noise.size(), 1000u);
    // The picture must be within the limit as fetched; otherwise the last round would be refused
    // at once and never reach the check on its PNG size.
    ASSERT_LT(noise.size(), notice::kMaxImageBytes);
    service.set([&] {
        service.notice = R"(["30","3","com.b","Other game","promo.png",""])";
        service.images["promo.png"] = picture;
        service.images["huge.png"] = claimedPng(60000, 60000);
        service.images["text.png"] = "not an image";
        service.images["noise.jpg"] = noise;
    });
    start();
    // The sixth field was empty in the answer; the fetch of promo.png fills it with the picture,
    // while the fifth keeps the image name.
    auto f = StringUtil::split(stored(), ';');
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[4], "promo.png");
    ASSERT_FALSE(f[5].empty());
    const auto decoded = *engine::crypto::base64Decode(f[5]);
    EXPECT_EQ(notice::headerSize(decoded.data(), decoded.size())->width, 320u);

    // The kept picture is shown without another fetch.
    const size_t asked = service.targets().size();
    start();
    ASSERT_TRUE(noticeShown());
    EXPECT_TRUE(active("PanelSubtitle/ImageTitleMessage"));
    // The prefix shows that the sprite comes from the kept bytes in memory.
    EXPECT_EQ(comp<engine::Image>(
                  "Canvas/DialogNotification/Body/ImageBackground/PanelVertical/PanelSubtitle/ImageTitleMessage")
                  ->sprite.rfind("memory:", 0),
              0u);
    // The poll and the fetch every picture notice it brings; the dialog itself fetched nothing.
    EXPECT_EQ(service.targets().size(), asked + 2);

    // Hostile pictures are refused before decoding and leave the notice as it was.
    // So is one that is within the limit as fetched but over it once kept as PNG.
    expectError("DialogN: ERROR al carregar la imatge: ");
    for (const char* name : {"huge.png", "text.png", "missing.png", "noise.jpg"}) {
        SCOPED_TRACE(name);
        DialogNotification::debug = std::string(name) != "missing.png";  // its 404 is an error line of its own
        const std::string notice = std::string("31;3;com.b;Other game;") + name + ";";
        store(notice);
        service.set([&] { service.notice = std::string(R"(["31","3","com.b","Other game",")") + name + "\",\"\"]"; });
        start();
        // The same length and the same beginning mean that no picture data was added. Comparing
        // 200 characters keeps a failure message short even if a large picture had been stored.
        EXPECT_EQ(stored().size(), notice.size());
        EXPECT_EQ(stored().substr(0, 200), notice);
    }
    EXPECT_TRUE(wasLogged("the image claims 60000 x 60000 pixels"));
    EXPECT_TRUE(wasLogged("DialogN: ERROR al carregar la imatge: the image is "));
}

TEST_F(DialogNotificationTest, Base64ToSpriteRefusesBadOrOversizedDataWithItsErrorLine) {
    // This error line is written only with the switch on, and the loop expects it for each refused
    // text.
    DialogNotification::debug = true;
    expectError("DialogN: ERROR al carregar la imatge: ");
    load(kOnlineScreen);
    // 70000 does not fit in 16 bits and would be cut to 4464 there, so that row fails if the width
    // is checked after such a cut. The 12582912 letters A in the last row are well-formed Base64
    // for 9437184 bytes, so their alphabet gives no reason to refuse them.
    const struct {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
        {"a picture", base64(png(64, 32)), true},
        {"not Base64", "@@@not base64@@@", false},
        {"short", base64("\x89PNG\r\n\x1a\n"), false},
        {"claims 60000 x 60000", base64(claimedPng(60000, 60000)), false},
        {"claims 70000 wide, 4464 in its low half", base64(claimedPng(70000, 100)), false},
        {"empty", "", false},
        {"text over the size limit", std::string(12u << 20, 'A'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the error line of an earlier round would count for the current one.
        logged.clear();
        auto sprite = DialogNotification::Base64ToSprite(c.text);
        EXPECT_EQ(bool(sprite), c.ok);
        EXPECT_EQ(wasLogged("DialogN: ERROR al carregar la imatge: "), !c.ok);
        if (sprite) {
            EXPECT_EQ(sprite->width, 64);
            EXPECT_EQ(sprite->height, 32);
        }
    }
}

TEST_F(DialogNotificationTest, WithDebugOffTheComponentWritesNoLinesOfItsOwn) {
    store("5;5;com.a;Hi;;");
    // The first start only marks the installation as opened; the notice appears with the second.
    start();
    start();
    EXPECT_TRUE(noticeShown());
    EXPECT_FALSE(wasLogged("DialogN: "));
    DialogNotification::debug = true;
    start();
    EXPECT_TRUE(wasLogged("DialogN: Consulta: "));
    // The debug switch also changes the poll: the platform is sent as NO, where the first test has
    // LinuxPlayer.
    EXPECT_NE(service.targets().back().find("&platform=NO&"), std::string::npos);

    // A refused picture and a damaged day mark: the day mark's warning, still nothing of its own.
    DialogNotification::debug = false;
    service.set([&] {
        service.notice = R"(["31","3","com.b","Other game","text.png",""])";
        service.images["text.png"] = "not an image";
    });
    prefs().setString("DialogNoti", "not a number");
    logged.clear();
    start();
    // Proves that the picture was asked for, so the missing lines below do not simply mean that
    // nothing happened.
    EXPECT_NE(service.targets().back().find("/img/text.png"), std::string::npos);
    EXPECT_TRUE(wasLogged("the day mark 'not a number' is not a number"));
    EXPECT_FALSE(wasLogged("DialogN: "));
}
