// Appear, Destroy, DoubleClick, ButtonPressEventTrigger and TemplateCopy on small screens of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "engine/ui/Graphics.h"
#include "shell/Appear.h"
#include "shell/ButtonPressEventTrigger.h"
#include "shell/Destroy.h"
#include "shell/DoubleClick.h"
#include "shell/SmoothDamp.h"
#include "shell/TemplateCopy.h"
#include "support/EngineFixture.h"

namespace {

// Each test loads a small JSON screen into the fixture's engine, advances it by whole frames and
// then reads the objects' state, so timing is checked against the game clock and not the wall
// clock.
class UiHelpersTest : public EngineFixture {
protected:
    // Frames until the game clock has reached `seconds` after `from`.
    void runUntil(double from, double seconds) {
        while (eng->time().time < from + seconds - 1e-9) frames(1);
    }
    // Only queues the tap; the caller must run frames afterwards for it to take effect. The path
    // must name an existing object, since the result of find is dereferenced unchecked.
    void tapCentre(const std::string& path) {
        auto r = find(path)->worldRect();
        eng->input().injectTap(r.x + r.w / 2, r.y + r.h / 2);
    }
};

// A counter the double tap's action list calls.
struct DoubleTapCounter : engine::Component {
    int32_t count = 0;
    void bump() { ++count; }
};
// Registers the type and its method by name, which lets the JSON below create the component and
// name "bump" in an action list.
LUMETTO_COMPONENT(DoubleTapCounter) { f.method("bump", &DoubleTapCounter::bump); }

std::string doubleClickScreen(int clicks) {
    return R"({"objects": [{"name": "Logo", "rect": {"pos": [0, 0], "size": [400, 400]}, "components": [{"type": "Image"},
      {"type": "DoubleTapCounter"}, {"type": "DoubleClick", "numeberOfClicks": )" +
           std::to_string(clicks) +
           R"(, "onDoubleClick": [{"target": "Logo", "component": "DoubleTapCounter", "method": "bump"}]}]}]})";
}

// A series that fires starts the count afresh: four quick taps with two clicks needed give two
// firings, not three. A 0.6 s gap fails to fire yet leaves the series open until the next tap,
// while a 1.2 s gap closes it on that very tap.
TEST_F(UiHelpersTest, DoubleClickFiresOnlyForAQuickEnoughSeries) {
    struct Case {
        int clicks;
        std::vector<double> taps;
        int fired;
    } cases[] = {
        {2, {0, 0.3}, 1},           {2, {0, 0.6}, 0},
        {2, {0, 0.6, 0.8}, 0},       // the third tap only ends the too-slow series
        {2, {0, 1.2, 1.3, 1.5}, 1},  // the late second tap ends the series; the next two fire
        {3, {0, 0.2, 0.4}, 1},      {2, {0, 0.1, 0.2, 0.3}, 2},
    };
    for (const auto& c : cases) {
        // A new engine per case keeps the counter and any half-finished series from leaking into
        // the next one.
        makeEngine();
        load(doubleClickScreen(c.clicks));
        frames(1);
        auto* dc = comp<DoubleClick>("Logo");
        const double t0 = eng->time().time;
        for (double t : c.taps) {
            runUntil(t0, t);
            // Calls the handler directly, so the tap falls exactly on the frame runUntil reached,
            // with no press and release frames in between.
            dc->onPointerDown({});
        }
        EXPECT_EQ(comp<DoubleTapCounter>("Logo")->count, c.fired)
            << c.clicks << " clicks, " << c.taps.size() << " taps";
    }
}

TEST_F(UiHelpersTest, DoubleClickTakesRealTapsOnItsControl) {
    load(doubleClickScreen(2));
    frames(1);
    tapCentre("Logo");
    frames(4);
    tapCentre("Logo");
    frames(4);
    EXPECT_EQ(comp<DoubleTapCounter>("Logo")->count, 1);
}

TEST_F(UiHelpersTest, AppearWaitsItsDelayOnlyTheFirstTimeThenSlidesHome) {
    load(R"({"objects": [{"name": "Card", "rect": {"pos": [100, 200]}, "components": [
      {"type": "Appear", "distance": [0, 600], "delay": 1}]}]})");
    auto* card = find("Card");
    // No frame has run yet: loading alone already puts the card at 200 + 600 = 800.
    EXPECT_FLOAT_EQ(card->rect().pos.y, 800);
    const double t0 = eng->time().time;
    runUntil(t0, 0.95);
    EXPECT_FLOAT_EQ(card->rect().pos.y, 800) << "waits at the offset for its delay";
    runUntil(t0, 1.2);
    EXPECT_LT(card->rect().pos.y, 800);
    runUntil(t0, 5);
    // The slide eases towards its target, hence a tolerance and not an exact match.
    EXPECT_NEAR(card->rect().pos.y, 200, 0.5);
    EXPECT_FLOAT_EQ(card->rect().pos.x, 100);

    card->setActive(false);
    card->setActive(true);
    // Reactivation must restore the offset immediately, before any frame. Were the one-second
    // delay applied again, the card would still be at 800 two frames later.
    EXPECT_FLOAT_EQ(card->rect().pos.y, 800);
    frames(2);
    EXPECT_LT(card->rect().pos.y, 800) << "shown again, it slides at once";
}

TEST_F(UiHelpersTest, DestroyRemovesOnlyItselfAfterItsTime) {
    load(R"({"objects": [{"name": "Hint", "components": [{"type": "Image"}, {"type": "Destroy", "seconds": 0.5}]}]})");
    frames(1);
    const double t0 = eng->time().time;
    runUntil(t0, 0.45);
    EXPECT_NE(comp<Destroy>("Hint"), nullptr);
    runUntil(t0, 0.6);
    frames(1);
    EXPECT_EQ(comp<Destroy>("Hint"), nullptr);
    ASSERT_NE(find("Hint"), nullptr);
    EXPECT_NE(comp<engine::Image>("Hint"), nullptr);
}

TEST_F(UiHelpersTest, ButtonPressEventTriggerOpensItsSceneOnRelease) {
    load(R"({"objects": [{"name": "Play", "rect": {"pos": [0, 0], "size": [400, 400]}, "components": [{"type": "Image"},
      {"type": "ButtonPressEventTrigger", "SceneName": "FinishGameScene"}]}]})");
    frames(1);
    auto r = find("Play")->worldRect();
    eng->input().injectPointer(true, r.x + 10, r.y + 10);
    frames(2);
    EXPECT_EQ(eng->sceneName(), "TestScene") << "a press alone opens nothing";
    eng->input().injectPointer(false, r.x + 10, r.y + 10);
    frames(2);
    EXPECT_EQ(eng->sceneName(), "FinishGameScene");
    EXPECT_NE(eng->scene()->findActive("ButtonNextGame"), nullptr) << "the results screen's own layout was opened";
}

// The two parents have different origins, so keeping Row's local position would shift the copy by
// (40, 900). With the same anchors and pivot, its position inside List has to become (100 - 40,
// 300 - 900) = (60, -600).
TEST_F(UiHelpersTest, TemplateCopyKeepsThePlaceOnScreenUnderTheNewParent) {
    load(R"({"objects": [
      {"name": "Row", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "pos": [100, 300], "size": [500, 120]},
       "components": [{"type": "Image"}], "children": [{"name": "Label", "components": [{"type": "Text", "text": "row"}]}]},
      {"name": "List", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "pos": [40, 900], "size": [1000, 800]}}]})");
    frames(1);
    engine::GameObject* copy = TemplateCopy::create(*find("Row"), find("List"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), find("List"));
    auto a = find("Row")->worldRect(), b = copy->worldRect();
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.w, b.w);
    EXPECT_EQ(copy->find("Label")->getComponent<engine::Text>()->text, "row");
    // Distinct Label objects show that the children were cloned too, not moved or shared.
    EXPECT_NE(copy->find("Label"), find("Row/Label"));
}

TEST(SmoothDampTest, NeverOvershootsAndSettlesOnTheTarget) {
    Vec3 v, p{0, 0, 0};
    const Vec3 target{0, 300, 0};
    float last = 0;
    for (int i = 0; i < 200; ++i) {
        // The velocity `v` is carried from call to call, so it must outlive the loop body. 200
        // steps of 0.02 s make 4 s, eight times the 0.5 s smoothing time, and the infinite limit
        // leaves the speed uncapped.
        p = smoothDamp(p, target, v, 0.5f, std::numeric_limits<float>::infinity(), 0.02f);
        EXPECT_GE(p.y, last);
        EXPECT_LE(p.y, 300);
        last = p.y;
    }
    EXPECT_NEAR(p.y, 300, 0.01);
}

}  // namespace
