/*
 * Checks that timed presses and keys reach the engine's buttons and input state, and that
 * screenshots are written at the expected frame under the expected name. For presses, two canvases
 * are loaded whose buttons append their path to one shared list, and a test runs the clock and
 * compares that list with what it scheduled. The capture tests trigger or schedule a shot, step
 * frames, then read the engine's list of written files and the PNGs themselves. Time is counted in
 * frames, 60 to the second.
 */
#include "engine/app/InputScript.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Two buttons of the same name, one per canvas, at different places: the higher sorting order draws
// on top although it comes first in the file.
const char* kTwoCanvases = R"({"objects": [
  {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 5}],
   "children": [{"name": "Panel", "children": [{"name": "ButtonOK", "rect": {"pos": [-300, 0], "size": [200, 100]},
     "components": [{"type": "Image"}, {"type": "Button"}]}]}]},
  {"name": "Back", "components": [{"type": "Canvas"}],
   "children": [{"name": "ButtonOK", "rect": {"pos": [300, 0], "size": [200, 100]},
     "components": [{"type": "Image"}, {"type": "Button"}]},
                {"name": "Hidden", "active": false, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})";

class InputScriptTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        load(kTwoCanvases);
        // Hidden gets a listener too, so a tap that wrongly reached the inactive button would show
        // up in the list. Capturing p by value is enough, because it points at a string literal
        // that outlives the loop.
        for (const char* p : {"Front/Panel/ButtonOK", "Back/ButtonOK", "Back/Hidden"})
            comp<Button>(p)->onClick.addListener([this, p] { clicks.push_back(p); });
    }
    std::vector<std::string> clicks;
};

// Plain ButtonOK fits both buttons, and the canvas with sorting order 5 wins. Back/ButtonOK picks
// the lower one by its path. The match goes by whole names: anel/ButtonOK is the tail of the text
// Panel/ButtonOK but still finds nothing.
TEST_F(InputScriptTest, PressesTapTheTopmostActiveObjectWhosePathEndsAsGiven) {
    InputScript script(
        *eng,
        {{0.5, "ButtonOK"}, {1.0, "Back/ButtonOK"}, {1.5, "Panel/ButtonOK"}, {2.0, "Hidden"}, {2.5, "anel/ButtonOK"}});
    // Stops one frame short of the first press, 29 frames in, to show that nothing is tapped
    // early.
    eng->runSeconds(0.5 - 1.0 / 60);
    EXPECT_TRUE(clicks.empty());
    eng->runSeconds(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front/Panel/ButtonOK", "Back/ButtonOK", "Front/Panel/ButtonOK"}));
    // An inactive object and a partial name are not there; the run goes on.
    EXPECT_EQ(logLines(log::Level::Warning),
              (std::vector<std::string>{"press: no active object Hidden", "press: no active object anel/ButtonOK"}));
    // Entries that found no object count as done as well, so a missing button cannot keep a script
    // from finishing.
    EXPECT_TRUE(script.finished());
}

TEST_F(InputScriptTest, KeysArriveAsKeyPressesOfTheFrame) {
    // Both keys fall due at 0.25 s, so this also shows that one does not displace the other.
    InputScript script(*eng, {{0.25, "", Key::Escape}, {0.25, "", Key::Right}});
    bool escapeSeen = false, rightSeen = false;
    auto hook = eng->addFrameHook([&] {
        // Once seen, a key stays noted: the hook runs again on later frames, when keyDown may be
        // false.
        escapeSeen = escapeSeen || eng->input().keyDown(Key::Escape);
        rightSeen = rightSeen || eng->input().keyDown(Key::Right);
    });
    frames(30);
    EXPECT_TRUE(escapeSeen);
    EXPECT_TRUE(rightSeen);
}

// Splitting at the last @ lets a name hold one itself: mail@x@2 gives the name mail@x and the time
// 2. An empty name or time, a negative time, trailing letters and nan are refused.
TEST(InputScriptParse, SplitsNameAndTimeAtTheLastAt) {
    struct Case {
        const char* text;
        bool ok;
        const char* name;
        double at;
    };
    for (const Case& c : {Case{"ButtonMode1@1", true, "ButtonMode1", 1}, Case{"A/B@0.25", true, "A/B", 0.25},
                          Case{"mail@x@2", true, "mail@x", 2}, Case{"Escape@", false, "", 0}, Case{"@3", false, "", 0},
                          Case{"Button", false, "", 0}, Case{"B@-1", false, "", 0}, Case{"B@1s", false, "", 0},
                          Case{"B@nan", false, "", 0}}) {
        SCOPED_TRACE(c.text);
        std::string name;
        double at = -7;
        ASSERT_EQ(InputScript::parse(c.text, name, at), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(at, c.at);
    }
}

}  // namespace

namespace {

// A dialog's component tells the engine when its dialog shows.
class ShownProbe : public Component {
public:
    // Runs when setActive(true) reaches the dialog. The object handed over here is the one whose
    // name ends up in the file name.
    void onEnable() override { context().captureShown(gameObject()); }
};
// Registers the type so that the layout's "type": "ShownProbe" can create it.
LUMETTO_COMPONENT(ShownProbe) {}

class ShownCaptureTest : public EngineFixture {
protected:
    engine::EngineConfig::Display display() const override { return engine::EngineConfig::Display::Offscreen; }
};

TEST_F(ShownCaptureTest, ADialogIsSavedUnderItsCarriersNameWhenShownAndOnlyWithAFolderSet) {
    const char* layout = R"({"objects": [{"name": "Canvas", "components": [{"type": "Image"}],
      "children": [{"name": "DialogAbout", "active": false, "components": [{"type": "ShownProbe"}]}]}]})";
    load(layout);
    find("Canvas/DialogAbout")->setActive(true);
    // Sixty frames are well past the 18 a shot of a shown dialog takes, so the empty list is not
    // just a shot still waiting.
    frames(60);
    EXPECT_TRUE(eng->screenshotsWritten().empty());

    // Set before makeEngine, so that the new engine is built with a folder. The process id keeps
    // runs side by side out of each other's files.
    screenshotDir = (std::filesystem::temp_directory_path() / ("lumetto-shown-" + std::to_string(getpid()))).string();
    makeEngine(display());
    // Scheduled before the dialog is shown but due after its shot, so it becomes 002: files are
    // numbered in the order they are written, not asked for.
    eng->scheduleScreenshot("TestScene");
    load(layout);
    frames(10);
    find("Canvas/DialogAbout")->setActive(true);
    frames(17);
    EXPECT_EQ(eng->screenshotsWritten().size(), 0u);  // 0.3 s is 18 frames
    frames(1);
    ASSERT_EQ(eng->screenshotsWritten().size(), 1u);
    frames(60);
    ASSERT_EQ(eng->screenshotsWritten().size(), 2u);
    EXPECT_TRUE(eng->screenshotsWritten()[0].ends_with("/001-DialogAbout.png")) << eng->screenshotsWritten()[0];
    EXPECT_TRUE(eng->screenshotsWritten()[1].ends_with("/002-TestScene.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(eng->screenshotsWritten()[0]));
    std::filesystem::remove_all(screenshotDir);
}

// Two shots due in the same frame are one picture under two names, and each file is a whole PNG of it.
TEST_F(ShownCaptureTest, ShotsDueTogetherAreTheSamePictureUnderEachName) {
    screenshotDir = (std::filesystem::temp_directory_path() / ("lumetto-same-" + std::to_string(getpid()))).string();
    makeEngine(display());
    // At 0.2 s both are due on frame 12, well inside the 30 frames run below.
    eng->scheduleScreenshot("First", 0.2);
    eng->scheduleScreenshot("Second", 0.2);
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Image", "color": "#336699"}]}]})");
    frames(30);
    const auto& shots = eng->screenshotsWritten();
    ASSERT_EQ(shots.size(), 2u);
    for (const std::string& path : shots) {
        SDL_Surface* png = IMG_Load(path.c_str());
        ASSERT_NE(png, nullptr) << path << ": " << IMG_GetError();
        // RGBA32 puts the bytes in the order red, green, blue, alpha on every platform, whatever
        // format the PNG was loaded in.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
        // The middle pixel: half the rows down, then half a row across at 4 bytes a pixel. Rows
        // are stepped by pitch, since a surface may pad them beyond its width.
        const auto* px = static_cast<const uint8_t*>(rgba->pixels) + (rgba->h / 2) * rgba->pitch + (rgba->w / 2) * 4;
        EXPECT_EQ((std::vector<int>{px[0], px[1], px[2]}), (std::vector<int>{0x33, 0x66, 0x99})) << path;
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(png);
    }
    std::filesystem::remove_all(screenshotDir);
}

}  // namespace
