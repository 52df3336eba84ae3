// Draw order, hit testing, presses and the pressed tint, copies and destroyed references: the engine
// behaviours that the screens lean on without looking.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/sdl/Renderer.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Something for a button to call: the count shows which button received a click, and how often.
class Counter : public Component {
public:
    int hits = 0;
    void hit() { ++hits; }
};
// Makes "hit" available to the onClick entries in the layouts below.
LUMETTO_COMPONENT(Counter) { f.method("hit", &Counter::hit); }

// Two full-screen buttons: the one with the higher sorting order comes first in the file, so only the
// canvas order puts it on top.
const char* kStacked = R"({"objects": [
  {"name": "High", "rect": {"stretch": true}, "components": [{"type": "Canvas", "sortingOrder": 10}, {"type": "Counter"},
     {"type": "Image", "color": "#ff0000"}, {"type": "Button", "onClick": [{"target": "High", "component": "Counter", "method": "hit"}]}]},
  {"name": "Low", "rect": {"stretch": true}, "components": [{"type": "Canvas", "sortingOrder": 0}, {"type": "Counter"},
     {"type": "Image", "color": "#0000ff"}, {"type": "Button", "onClick": [{"target": "Low", "component": "Counter", "method": "hit"}]}]}]})";

class UiTest : public EngineFixture {
protected:
    // Offscreen, since the tests here read back pixels and count the renderer's textures.
    engine::EngineConfig::Display display() const override { return engine::EngineConfig::Display::Offscreen; }
    // The two halves of a tap, kept apart so that a test can release somewhere else or hold the
    // button down.
    void press(float x, float y) { eng->input().injectPointer(true, x, y); }
    void release(float x, float y) { eng->input().injectPointer(false, x, y); }
};

TEST_F(UiTest, TheHigherSortingOrderDrawsOnTopAndTakesThePress) {
    load(kStacked);
    uint32_t centre = 0;
    // Asked for before the frame that delivers it; the callback fills in the pixel during
    // frames(1).
    eng->captureScreen([&](SDL_Surface* s) {
        // RGBA32 means red, green, blue, alpha in memory order on any machine, which is why the
        // bytes can be read one by one below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        // The pitch is in bytes and may include padding, so a row is pitch / 4 pixels long, not
        // necessarily the width.
        centre = static_cast<uint32_t*>(rgba->pixels)[(rgba->h / 2) * (rgba->pitch / 4) + rgba->w / 2];
        // Frees the converted copy; the surface passed in is left alone.
        SDL_FreeSurface(rgba);
    });
    frames(1);
    const uint8_t* rgb = reinterpret_cast<const uint8_t*>(&centre);
    EXPECT_GT(rgb[0], 200) << "red, the higher canvas";
    EXPECT_LT(rgb[2], 50);

    eng->input().injectTap(540, 960);
    frames(2);
    EXPECT_EQ(comp<Counter>("High")->hits, 1);
    // The lower button fills the same area, yet the press must not pass through to it.
    EXPECT_EQ(comp<Counter>("Low")->hits, 0);
}

// A drawing game holds what its screen needs: the textures of a screen go with it.
TEST_F(UiTest, AScreenThatGoesTakesItsTexturesWithIt) {
    load(R"({"objects": [{"name": "A", "rect": {"size": [400, 200]}, "components": [{"type": "Text", "text": "first"}]},
      {"name": "B", "rect": {"pos": [0, 300], "size": [400, 200]}, "components": [{"type": "Text", "text": "second"}]}]})");
    frames(1);
    // One texture for each of the two texts at least; without them the zero below would prove
    // nothing.
    ASSERT_GE(eng->renderer()->cachedTextures(), 2u);
    load(
        R"({"objects": [{"name": "C", "rect": {"size": [400, 200]}, "components": [{"type": "Text", "text": "third"}]}]})",
        "NextScene");
    // No frame has run since the load, so the scene change itself must have dropped the textures.
    EXPECT_EQ(eng->renderer()->cachedTextures(), 0u);
    frames(1);
    EXPECT_EQ(eng->renderer()->cachedTextures(), 1u) << "only what the new screen draws";
}

TEST_F(UiTest, AClickIsAPressAndAReleaseOnTheSameButton) {
    load(
        R"({"objects": [{"name": "B", "rect": {"size": [400, 200]}, "components": [{"type": "Counter"}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "B", "component": "Counter", "method": "hit"}]}]}]})");
    struct Case {
        const char* what;
        float downX, upX;
        int clicks;
    };
    // The button is 400 wide around x = 540, so it covers 340 to 740, and 840 lies outside.
    const float inside = 540, outside = 540 + 300;
    for (const Case& c :
         {Case{"inside, then inside", inside, inside, 1}, Case{"inside, released outside", inside, outside, 0},
          Case{"outside, released inside", outside, inside, 0}}) {
        SCOPED_TRACE(c.what);
        // The cases share one loaded scene, so the count starts again for each.
        comp<Counter>("B")->hits = 0;
        press(c.downX, 960);
        // Press and release are both queued before any frame runs; neither may be lost or merged
        // with the other.
        release(c.upX, 960);
        frames(3);
        EXPECT_EQ(comp<Counter>("B")->hits, c.clicks);
    }
}

TEST_F(UiTest, APressedButtonShowsItsPressedTintUntilReleased) {
    load(R"({"objects": [{"name": "B", "rect": {"size": [400, 200]}, "components": [{"type": "Image"},
      {"type": "Button", "pressedColor": [0.5, 0.25, 0.75, 1], "fadeDuration": 0.1}]}]})");
    frames(1);
    auto* img = comp<Image>("B");
    EXPECT_EQ(img->tint, (Color{1, 1, 1, 1}));
    press(540, 960);
    // Twelve frames are 0.2 s, twice the fade. The tint is compared exactly, so the fade has to
    // land on its target and not just come close.
    frames(12);  // past the 0.1 s fade
    EXPECT_TRUE(comp<Button>("B")->isPressed());
    EXPECT_EQ(img->tint, (Color{0.5f, 0.25f, 0.75f, 1}));
    release(540, 960);
    frames(12);
    EXPECT_EQ(img->tint, (Color{1, 1, 1, 1}));
}

TEST_F(UiTest, ACopiedButtonCallsTheCopyOfItsTargetAndTheOriginalKeepsItsOwn) {
    load(
        R"({"objects": [{"name": "Row", "rect": {"pos": [0, -500], "size": [400, 200]}, "components": [{"type": "Counter"}],
      "children": [{"name": "B", "rect": {"stretch": true}, "components": [{"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Row", "component": "Counter", "method": "hit"}]}]}]}]})");
    GameObject* copy = eng->clone(*find("Row"));
    // The copy starts out exactly over the original; it is moved so that each can be tapped alone.
    // A position of 500 puts its centre at y = 1460, and the original's -500 is at 460.
    copy->rect().pos = {0, 500};
    frames(1);
    eng->input().injectTap(540, 960 + 500);  // the copy
    frames(2);
    // The target "Row" is the root of what was copied, so the copied button must call the new row
    // and not the old one.
    EXPECT_EQ(copy->getComponent<Counter>()->hits, 1);
    EXPECT_EQ(comp<Counter>("Row")->hits, 0);
    eng->input().injectTap(540, 960 - 500);  // the original
    frames(2);
    EXPECT_EQ(comp<Counter>("Row")->hits, 1);
    EXPECT_EQ(copy->getComponent<Counter>()->hits, 1);
}

TEST_F(UiTest, ADestroyedComponentReadsAsGoneAtOnceEverywhere) {
    load(R"({"objects": [{"name": "A", "components": [{"type": "Counter"}, {"type": "Image"},
      {"type": "Button", "targetGraphic": "A"}]}]})");
    frames(1);
    auto* img = comp<Image>("A");
    Ref<Image> held(img);
    // "A" is an object's path, but the field holds the Image found on that object. The checks
    // below depend on this, hence the ASSERT.
    ASSERT_EQ(comp<Button>("A")->targetGraphic.get(), img);
    // Destroys a single component; the object and its other components stay.
    eng->destroy(img);
    EXPECT_FALSE(held);
    EXPECT_FALSE(comp<Button>("A")->targetGraphic) << "a reference held in a layout field";
    EXPECT_EQ(comp<Image>("A"), nullptr);
    frames(2);  // freed at the end of the frame; the button goes on without its image
    EXPECT_FALSE(held);
    EXPECT_NE(comp<Counter>("A"), nullptr);
}

}  // namespace
