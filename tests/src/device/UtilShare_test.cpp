/*
 * Checks what Util's store-page, sharing and installed-app calls send to the platform, without a
 * device. Recording fakes of the Android and iOS bridges turn calls into lines of text, and the
 * tests compare those lines, the opened URLs and the log with expected lists, so order counts as
 * much as content. A test picks its platform with on(), which writes into the current engine's
 * services and so has to follow any makeEngine() or makeDrawingEngine(). Screenshot tests also
 * need an engine that draws and a frame run after the share call, because the picture is taken
 * when the frame is drawn.
 */
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Config.h"
#include "device/GeneralSharingiOSBridge.h"
#include "device/Util.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphics.h"
#include "i18n/Idioma.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using engine::PlatformKind;
using Lines = std::vector<std::string>;

namespace {

// The app's own package: the rate calls without an argument have to open the same page as
// goToRateApp(kPackage).
const std::string kPackage = "com.zorvan.lumetto";
// Written out in full instead of being built from Config, so a change to the default address, path
// or package makes the tests fail.
const std::string kPlayLink = "https://play.google.com/store/apps/details?id=com.zorvan.lumetto";
// Its number is also the fallback when the configured iosGameId is not a number.
const std::string kIosLink = "https://apps.apple.com/app/id1234567890";
const std::string kActivity = "org.lumetto.engine.PlayerActivity";

// One colour over the whole screen, so the centre pixel of a screenshot is known in advance: 0x1e,
// 0x2a, 0x5a, or 30, 42, 90.
const char* kBackdrop = R"({"objects": [
  {"name": "Canvas", "rect": {"stretch": true}, "components": [{"type": "Image", "color": "#1e2a5a"}]}]})";

// The steps the send intent opens with, Intent#1 being the intent.
const Lines kSendIntentStart = {
    "class android.content.Intent",
    "new android.content.Intent -> Intent#1",
    "static android.content.Intent.ACTION_SEND",
    "call Intent#1.setAction(\"android.intent.action.SEND\")",
};
// Numbers count per class, which is why the activity is #1 although an intent, and perhaps a Uri,
// was recorded before it. The activity is looked up last, once the intent is filled.
const Lines kStartActivity = {
    "class " + kActivity,
    "static " + kActivity + ".currentActivity -> Activity#1",
    "call Activity#1.startActivity(Intent#1)",
};

// The full recording of a text share. `shared` is the final text with its link already appended;
// recordedText() quotes it the way the recorder does, so line breaks and quotes compare equal.
Lines textIntent(const std::string& shared) {
    Lines l = kSendIntentStart;
    l.insert(l.end(), {"call Intent#1.setType(\"text/plain\")", "static android.content.Intent.EXTRA_TEXT",
                       "call Intent#1.putExtra(\"android.intent.extra.TEXT\", " + engine::recordedText(shared) + ")"});
    l.insert(l.end(), kStartActivity.begin(), kStartActivity.end());
    return l;
}

// The full recording of a screenshot share. The link is expected twice: at the end of `shared` and
// alone as the subject. Unlike in textIntent(), the type is set after the extras, and the
// comparison is sensitive to that order.
Lines screenshotIntent(const std::string& file, const std::string& shared, const std::string& link) {
    Lines l = kSendIntentStart;
    l.insert(l.end(),
             {
                 "class android.net.Uri",
                 "call android.net.Uri.parse(" + engine::recordedText("file://" + file) + ") -> Uri#1",
                 "static android.content.Intent.EXTRA_STREAM",
                 "call Intent#1.putExtra(\"android.intent.extra.STREAM\", Uri#1)",
                 "static android.content.Intent.EXTRA_TEXT",
                 "call Intent#1.putExtra(\"android.intent.extra.TEXT\", " + engine::recordedText(shared) + ")",
                 "static android.content.Intent.EXTRA_SUBJECT",
                 "call Intent#1.putExtra(\"android.intent.extra.SUBJECT\", " + engine::recordedText(link) + ")",
                 "call Intent#1.setType(\"image/jpeg\")",
             });
    l.insert(l.end(), kStartActivity.begin(), kStartActivity.end());
    return l;
}

// The picture of a PNG file: its size, whether it has alpha, and the colour at its centre.
struct Picture {
    // The defaults stand for a file that could not be loaded: size 0 and an empty centre, which
    // equals no expected colour, so the comparison fails without a crash.
    int w = 0, h = 0;
    bool alpha = false;
    std::vector<int> centre;
};
Picture readPng(const fs::path& file) {
    Picture p;
    SDL_Surface* png = IMG_Load(file.string().c_str());
    if (!png) return p;
    p.w = png->w;
    p.h = png->h;
    // A pixel format without an alpha channel has a zero alpha mask, so this tells an RGB file
    // from an RGBA one even when the RGBA picture is fully opaque.
    p.alpha = png->format->Amask != 0;
    // SDL requires the lock before the pixels of some surfaces may be read directly.
    SDL_LockSurface(png);
    // Rows are `pitch` bytes apart, which may be more than width times pixel size because of
    // padding. For a 100 x 50 picture with 3 bytes a pixel the centre is at 25 * pitch + 150.
    const auto* at =
        static_cast<const Uint8*>(png->pixels) + (png->h / 2) * png->pitch + (png->w / 2) * png->format->BytesPerPixel;
    Uint32 px = 0;
    // Copies just the bytes of one pixel: reading a whole Uint32 from a 3-byte pixel would take in
    // its neighbour and could be misaligned. The remaining byte of px stays zero.
    std::memcpy(&px, at, png->format->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0;
    // Applies the masks of the format, so the result is red, green, blue whatever the channel
    // order in memory.
    SDL_GetRGB(px, png->format, &r, &g, &b);
    SDL_UnlockSurface(png);
    SDL_FreeSurface(png);
    p.centre = {r, g, b};
    return p;
}

const char* kindName(PlatformKind k) {
    switch (k) {
        case PlatformKind::Android:
            return "Android";
        case PlatformKind::IPhone:
            return "iOS";
        case PlatformKind::EditorMac:
            return "Mac editor";
        case PlatformKind::EditorWindows:
            return "Windows editor";
        case PlatformKind::Desktop:
            return "desktop";
    }
    // Reached for a value the switch does not list; the names are used in failure traces.
    return "?";
}

// Adds to the engine fixture a fixed screenshot time, a folder of its own and a captured log.
// Config, the translations, the clock and the log sink are shared by the whole process, so
// TearDown() puts them back for the tests that follow.
class UtilShareTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Config::reset();
        Idioma::resetTranslations();
        // Gives the file name 2024-01-05-090307.png unless a test sets another time.
        Util::screenshotClock = [] { return Util::LocalTime{2024, 1, 5, 9, 3, 7}; };
        // The process id and the test name keep test runs in parallel processes out of each
        // other's files.
        sandbox = fs::temp_directory_path() / ("util_share_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was cut short may have left a folder of the same
        // name.
        fs::remove_all(sandbox);
        // Messages go to `log` instead of the previous sink. The lambda holds `this`, so the sink
        // has to be replaced before the fixture is destroyed.
        previousSink = engine::log::setSink([this](engine::log::Level, const std::string& t) { log.push_back(t); });
    }
    void TearDown() override {
        engine::log::setSink(previousSink);
        Util::screenshotClock = {};
        Config::reset();
        Idioma::resetTranslations();
        fs::remove_all(sandbox);
        EngineFixture::TearDown();
    }

    // An engine that draws, showing kBackdrop, with a data folder.
    void makeDrawingEngine() {
        // Replaces `eng`, so the platform set by an earlier on() is lost. The data folder is named
        // here but not created, which lets a test take its absence as proof that no screenshot was
        // written.
        makeEngine(engine::EngineConfig::Display::Offscreen);
        eng->services().dataPath = (sandbox / "data").string();
        load(kBackdrop);
    }

    // Sets both values each time, so in a loop the installer of the previous case does not carry
    // over. An empty installer means that no store is known.
    void on(PlatformKind k, const std::string& installer = "") {
        eng->services().kind = k;
        eng->services().installerName = installer;
    }
    // The reference belongs to the current engine's services and must not be kept across
    // makeEngine(). A bridge of another type throws, which fails the test with a message instead
    // of dereferencing null.
    engine::RecordingAndroidBridge& android() {
        auto* b = dynamic_cast<engine::RecordingAndroidBridge*>(eng->services().androidBridge.get());
        if (!b) throw std::runtime_error("the Android bridge is not the recording fake");
        return *b;
    }
    engine::RecordingIosShareBridge& ios() {
        auto* b = dynamic_cast<engine::RecordingIosShareBridge*>(eng->services().iosShare.get());
        if (!b) throw std::runtime_error("the iOS share bridge is not the recording fake");
        return *b;
    }
    // Matches a whole line, not a part of one.
    bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    fs::path sandbox;
    Lines log;
    engine::log::Sink previousSink;
};

// The installer matters on Android alone: the desktop case with the same installer as the first
// one still gets the web page.
TEST_F(UtilShareTest, StorePageFollowsThePlatformAndTheStoreThatInstalledTheApp) {
    struct Case {
        PlatformKind kind;
        std::string installer, package, url;
    };
    // The last case shows the escaping: in "com.x y&id=z" the space becomes %20, & becomes %26 and
    // = becomes %3D, so the package stays one query value. On iOS a foreign package is put after
    // "id" unchanged.
    const Case cases[] = {
        {PlatformKind::Android, "com.amazon.venezia", kPackage, "amzn://apps/android?p=com.zorvan.lumetto"},
        {PlatformKind::Android, "com.amazon.venezia", "com.zorvan.other", "amzn://apps/android?p=com.zorvan.other"},
        {PlatformKind::Android, "com.sec.android.app.samsungapps", kPackage, "market://details?id=com.zorvan.lumetto"},
        {PlatformKind::Android, "com.android.vending", kPackage, "market://details?id=com.zorvan.lumetto"},
        {PlatformKind::Android, "", kPackage, "market://details?id=com.zorvan.lumetto"},
        {PlatformKind::Android, "", "com.zorvan.other", "market://details?id=com.zorvan.other"},
        {PlatformKind::IPhone, "", kPackage, "itms-apps://apps.apple.com/app/id1234567890"},
        {PlatformKind::IPhone, "", "com.zorvan.other", "itms-apps://apps.apple.com/app/idcom.zorvan.other"},
        {PlatformKind::EditorMac, "", kPackage, "itms-apps://apps.apple.com/app/id1234567890"},
        // A desktop cannot open market:// links: the web store page of the package.
        {PlatformKind::Desktop, "com.amazon.venezia", kPackage,
         "https://play.google.com/store/apps/details?id=com.zorvan.lumetto"},
        {PlatformKind::EditorWindows, "", "com.zorvan.other",
         "https://play.google.com/store/apps/details?id=com.zorvan.other"},
        {PlatformKind::Desktop, "", "com.x y&id=z", "https://play.google.com/store/apps/details?id=com.x%20y%26id%3Dz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + ", installer '" + c.installer + "', " + c.package);
        on(c.kind, c.installer);
        // The list grows with each opened page, so without this the second case would also see the
        // first one's URLs.
        urls->opened.clear();
        Util::goToRateApp(c.package);
        Lines expected = {c.url};
        if (c.package == kPackage) {  // the own-package forms open the same page
            Util::goToRateApp();
            Util::goToRateThisApp();
            expected = {c.url, c.url, c.url};
        }
        EXPECT_EQ(urls->opened, expected);
    }
}

TEST_F(UtilShareTest, DownloadLinkIsTheGamesWebStorePageAndFollowsTheConfiguration) {
    struct Case {
        const char* name;
        PlatformKind kind;
        nlohmann::json config;
        std::string link;
    };
    // The Play address ending in a slash must be joined with a single slash, not "org//store".
    const Case cases[] = {
        {"Android", PlatformKind::Android, {}, kPlayLink},
        {"desktop", PlatformKind::Desktop, {}, kPlayLink},
        {"Windows editor", PlatformKind::EditorWindows, {}, kPlayLink},
        {"iOS", PlatformKind::IPhone, {}, kIosLink},
        {"Mac editor", PlatformKind::EditorMac, {}, kIosLink},
        {"other Play address, trailing slash",
         PlatformKind::Android,
         {{"googlePlayWeb", "https://play.example.org/"}},
         "https://play.example.org/store/apps/details?id=com.zorvan.lumetto"},
        {"other iOS number and address",
         PlatformKind::IPhone,
         {{"iosGameId", "987654"}, {"iosStoreWeb", "https://itunes.example.org"}},
         "https://itunes.example.org/app/id987654"},
        {"an iOS number that is not one", PlatformKind::IPhone, {{"iosGameId", "12a4"}}, kIosLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, overrides would add up: the last case would still have the store
        // address of the case before it and would not give kIosLink.
        Config::reset();
        Config::overrideWith(c.config);
        on(c.kind);
        EXPECT_EQ(Util::getDownloadLink(), c.link);
    }
    // The log covers all the cases above; this line comes from "12a4", which is replaced by the
    // default number and reported.
    EXPECT_TRUE(logged("iosGameId \"12a4\" is not a store number; using 1234567890"));
}

TEST_F(UtilShareTest, MakersPagesOpenPerPlatform) {
    struct Case {
        PlatformKind kind;
        std::string myApps;
    };
    // Overridden once for all three platforms: the developer page shows up on iOS alone, the
    // social page on each of them.
    Config::overrideWith({{"iosDeveloperPage", "https://apps.example.org/developer/id42"},
                          {"socialPage", "https://social.example.org/zorvan"}});
    for (const Case& c :
         {Case{PlatformKind::Android, "market://search?q=pub:Zorvan+Games"},
          Case{PlatformKind::IPhone, "https://apps.example.org/developer/id42"},
          Case{PlatformKind::Desktop, "https://play.google.com/store/apps/developer?id=Zorvan+Games"}}) {
        SCOPED_TRACE(kindName(c.kind));
        on(c.kind);
        urls->opened.clear();
        Util::goToMyAPPs();
        Util().goToZorvanWeb();
        Util::goToURL("https://zorvan.example.org/news?id=7");
        EXPECT_EQ(urls->opened,
                  (Lines{c.myApps, "https://social.example.org/zorvan", "https://zorvan.example.org/news?id=7"}));
    }
}

TEST_F(UtilShareTest, TextShareOnAndroidSendsOnePlainTextIntentToTheRunningActivity) {
    on(PlatformKind::Android);
    Util::share("Points: 1200");
    // Compares the whole recording, so a second intent or an extra step would fail as well.
    EXPECT_EQ(android().steps, textIntent("Points: 1200 " + kPlayLink));
    EXPECT_TRUE(ios().calls.empty());
    EXPECT_TRUE(urls->opened.empty());
}

// The space is added whatever the text ends in: "" gives " " plus the link, and "ends in a space "
// gives two spaces before it. Nothing is trimmed or escaped.
TEST_F(UtilShareTest, SharedTextIsAlwaysFollowedByExactlyOneSpaceAndTheLink) {
    const std::string texts[] = {"", "Points: 1200", "ends in a space ", "two\nlines", "quote \" and \\"};
    for (PlatformKind kind : {PlatformKind::Android, PlatformKind::IPhone}) {
        const std::string link = kind == PlatformKind::Android ? kPlayLink : kIosLink;
        for (const std::string& txt : texts) {
            SCOPED_TRACE(std::string(kindName(kind)) + ": '" + txt + "'");
            makeEngine();  // the drawing-free engine: the screenshot share falls back to text there
            on(kind);
            std::vector<std::string> sent;
            // Collects the value of each putExtra. std::get throws if the value is not a string,
            // so an attached picture would fail the test. `sent` is captured by reference; the
            // next makeEngine() drops this bridge before the answer could be used again.
            android().answers["putExtra"] = [&](engine::RecordingAndroidBridge&,
                                                const std::vector<engine::JavaArg>& a) {
                sent.push_back(std::get<std::string>(a.at(1)));
                return engine::JavaRef{};
            };
            Util::share(txt);
            Util::shareWithScreenShot(txt);
            if (kind == PlatformKind::Android) {
                EXPECT_EQ(sent, (Lines{txt + " " + link, txt + " " + link}));
            } else {
                // Both calls must produce this same line, since the screenshot share falls back to
                // text.
                const std::string call = "_TAG_ShareSimpleText(" + engine::recordedText(txt + " " + link) + ")";
                EXPECT_EQ(ios().calls, (Lines{call, call}));
                EXPECT_TRUE(android().steps.empty());
            }
        }
    }
}

TEST_F(UtilShareTest, InvitationIsTheTranslatedTextWithTheProductName) {
    eng->services().identity.productName = "Lumetto Quiz";
    on(PlatformKind::IPhone);
    Util::share();
    const std::string invitation =
        "I'm playing Lumetto Quiz, the two-answer quiz. Can you beat me? Download it free: " + kIosLink;
    EXPECT_EQ(ios().calls, Lines{"_TAG_ShareSimpleText(" + engine::recordedText(invitation) + ")"});

    // Called directly, the bridge passes the path and the text on as they are, with no link
    // appended.
    GeneralSharingiOSBridge::ShareTextWithImage("/data/shot.png", "look");
    EXPECT_EQ(ios().calls.back(), "_TAG_ShareTextWithImage(\"/data/shot.png\", \"look\")");
}

TEST_F(UtilShareTest, NeitherPlatformSharesNothingAndTakesNoScreenshot) {
    makeDrawingEngine();
    for (PlatformKind kind : {PlatformKind::Desktop, PlatformKind::EditorWindows}) {
        SCOPED_TRACE(kindName(kind));
        on(kind);
        Util::share();
        Util::share("Points: 5");
        Util::shareWithScreenShot("Points: 5");
        // Gives a screenshot that was wrongly queued the chance to be taken, so that the checks
        // below would notice it.
        frames(2);
        EXPECT_TRUE(android().steps.empty());
        EXPECT_TRUE(ios().calls.empty());
        EXPECT_TRUE(urls->opened.empty());
        EXPECT_FALSE(fs::exists(sandbox / "data"));
    }
}

TEST_F(UtilShareTest, ScreenshotShareWritesAnRgbPngOfTheFrameNamedByTheLocalTimeAndSendsIt) {
    makeDrawingEngine();
    on(PlatformKind::Android);
    // One-digit parts show the zero padding: 2, 7, 5 and 9 become 02, 07, 05 and 09 in the file
    // name.
    Util::screenshotClock = [] { return Util::LocalTime{2031, 11, 2, 7, 5, 9}; };
    Util::shareWithScreenShot("Points: 1200");
    EXPECT_TRUE(android().steps.empty());  // the frame is captured once it is drawn
    frames(1);

    const fs::path file = fs::absolute(sandbox / "data" / "2031-11-02-070509.png");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(android().steps, screenshotIntent(file.string(), "Points: 1200 " + kPlayLink, kPlayLink));

    const Picture png = readPng(file);
    EXPECT_EQ(png.w, eng->width());
    EXPECT_EQ(png.h, eng->height());
    EXPECT_FALSE(png.alpha);
    EXPECT_EQ(png.centre, (std::vector<int>{0x1e, 0x2a, 0x5a}));
}

// Each share sheet reads its own file after the call returns: the second shot of a second must not
// replace the first.
TEST_F(UtilShareTest, TwoScreenshotsInTheSameSecondKeepTheirOwnFiles) {
    const fs::path first = sandbox / "data" / "2024-01-05-090307.png";
    const fs::path second = sandbox / "data" / "2024-01-05-090307-2.png";
    // The name can clash in two ways: in one frame both shots are requested before either is
    // captured, while in two frames the first file is already on disk.
    for (bool sameFrame : {true, false}) {
        SCOPED_TRACE(sameFrame ? "in one frame" : "in two frames");
        // Files left from the first pass would already occupy both names, and the second pass
        // would no longer start from the plain one.
        fs::remove_all(sandbox);
        makeDrawingEngine();
        on(PlatformKind::Android);
        Util::shareWithScreenShot("one");
        if (!sameFrame) {
            frames(1);
            // White makes the second picture differ from the first, so the centre colours below
            // show which shot ended up in which file.
            comp<engine::Image>("Canvas")->color = engine::Color{1, 1, 1, 1};
        }
        Util::shareWithScreenShot("two");
        frames(1);
        // Counts the recorded steps that hold the quoted address of the file. That is the
        // Uri.parse step, as later steps name the result Uri#1; a count of 1 means the file was
        // sent exactly once.
        auto parsed = [&](const fs::path& f) {
            const std::string line = engine::recordedText("file://" + fs::absolute(f).string());
            return std::count_if(android().steps.begin(), android().steps.end(),
                                 [&](const std::string& s) { return s.find(line) != s.npos; });
        };
        EXPECT_EQ(parsed(first), 1);
        EXPECT_EQ(parsed(second), 1);
        EXPECT_EQ(readPng(first).centre, (std::vector<int>{0x1e, 0x2a, 0x5a}));
        EXPECT_EQ(readPng(second).centre,
                  sameFrame ? (std::vector<int>{0x1e, 0x2a, 0x5a}) : (std::vector<int>{255, 255, 255}));
    }
}

TEST_F(UtilShareTest, ScreenshotThatCannotBeTakenOrWrittenStillSharesTheText) {
    struct Case {
        const char* name;
        bool draws;
        bool dataFolder;
        std::string logLine;
    };
    // Each case removes one condition and keeps the other, so the log line can be tied to its
    // cause.
    for (const Case& c :
         {Case{"nothing drawn", false, true, "screenshot: no screen to capture; sharing the text alone"},
          Case{"no data folder", true, false, "screenshot: no data folder to write it in"}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        if (c.draws)
            makeDrawingEngine();
        else
            makeEngine();
        // Set after the engine is made, because makeDrawingEngine() fills in a data folder of its
        // own.
        eng->services().dataPath = c.dataFolder ? (sandbox / "data").string() : "";
        on(PlatformKind::Android);
        Util::shareWithScreenShot("Points: 3");
        frames(2);
        // The recording is that of a plain text share, with no trace of a started picture intent
        // before it.
        EXPECT_EQ(android().steps, textIntent("Points: 3 " + kPlayLink));
        EXPECT_TRUE(logged(c.logLine));
    }
}

TEST_F(UtilShareTest, InstalledAppIsAskedOfThePackageManagerOnAndroidOnly) {
    using Answer = engine::RecordingAndroidBridge::Answer;
    // The return type has to be spelled out: a lambda that only throws would be deduced as void
    // and would not convert to Answer.
    const Answer throwsSecurity = [](engine::RecordingAndroidBridge&,
                                     const std::vector<engine::JavaArg>&) -> engine::JavaRef {
        throw engine::JavaException("java.lang.SecurityException: denied");
    };
    // An empty reference plays Java's null, so the next call on it ends in the
    // NullPointerException expected in the log.
    const Answer noPackageManager = [](engine::RecordingAndroidBridge&, const std::vector<engine::JavaArg>&) {
        return engine::JavaRef{};
    };
    struct Case {
        const char* name;
        PlatformKind kind;
        std::string package;
        std::string method;  // whose answer is replaced, if any
        Answer answer;
        bool installed;
        std::string logLine;
    };
    const Case cases[] = {
        {"installed", PlatformKind::Android, "com.zorvan.other", "", {}, true, ""},
        {"not installed", PlatformKind::Android, "com.zorvan.missing", "", {}, false, ""},
        {"lookup throws", PlatformKind::Android, "com.zorvan.other", "getLaunchIntentForPackage", throwsSecurity, false,
         "exceptionjava.lang.SecurityException: denied"},
        {"no package manager", PlatformKind::Android, "com.zorvan.other", "getPackageManager", noPackageManager, false,
         "exceptionjava.lang.NullPointerException"},
        {"iOS", PlatformKind::IPhone, "com.zorvan.other", "", {}, false, ""},
        {"desktop", PlatformKind::Desktop, "com.zorvan.other", "", {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine drops the answers replaced by the previous case; clearing the log
        // afterwards also removes what starting the engine wrote.
        makeEngine();
        log.clear();
        on(c.kind);
        android().installedPackages = {"com.zorvan.other"};
        // An empty Answer leaves the fake's own reply, which is based on installedPackages.
        if (c.answer) android().answers[c.method] = c.answer;
        EXPECT_EQ(Util::isAppIsntalled(c.package), c.installed);
        // Off Android the answer is false although the package is in the list, and neither the
        // bridge nor the log is touched.
        if (c.kind != PlatformKind::Android) {
            EXPECT_TRUE(android().steps.empty());
            EXPECT_TRUE(log.empty());
            continue;
        }
        // Logged before the lookup, so it is there in the failing cases too. The comparison is
        // exact, including the spaces around the text and the missing one after "exception".
        Lines expected = {" ********LaunchOtherApp "};
        if (!c.logLine.empty()) expected.push_back(c.logLine);
        EXPECT_EQ(log, expected);
    }
}

// The package counts as installed when the package manager returns a launch intent. The recording
// ends there: the intent is not started, so asking does not open the other app.
TEST_F(UtilShareTest, InstalledAppAsksForTheLaunchIntentOfThePackage) {
    on(PlatformKind::Android);
    android().installedPackages = {"com.zorvan.other"};
    ASSERT_TRUE(Util::isAppIsntalled("com.zorvan.other"));
    EXPECT_EQ(android().steps, (Lines{
                                   "class " + kActivity,
                                   "static " + kActivity + ".currentActivity -> Activity#1",
                                   "call Activity#1.getPackageManager() -> PackageManager#1",
                                   "call PackageManager#1.getLaunchIntentForPackage(\"com.zorvan.other\") -> Intent#1",
                               }));
}

// In the other cases the package comes back unchanged, which is also how a foreign package ends up
// after "id" in the iOS store address.
TEST_F(UtilShareTest, IphoneIdIsTheStoreNumberOnlyForTheOwnPackageOnIos) {
    struct Case {
        PlatformKind kind;
        std::string package, id;
    };
    for (const Case& c :
         {Case{PlatformKind::IPhone, kPackage, "1234567890"},
          Case{PlatformKind::IPhone, "com.zorvan.other", "com.zorvan.other"},
          Case{PlatformKind::Android, kPackage, kPackage}, Case{PlatformKind::Desktop, kPackage, kPackage}}) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + ", " + c.package);
        on(c.kind);
        EXPECT_EQ(Util::getIphoneId(c.package), c.id);
    }
}

}  // namespace
