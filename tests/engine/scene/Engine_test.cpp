/*
 * Loads small JSON scenes into a real engine, steps it frame by frame and checks what the scene's
 * components saw. A probe component appends its id and the hook's name to one shared list, so a
 * test can compare the order of calls across objects as a whole. Tests clear that list after their
 * setup frames, which leaves the events of the step under test. Later parts cover frame hooks, the
 * messages of the layout loader for bad input, and the screen saver setting in a real window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// One list for all probes, since the order between objects is what the tests compare. It outlives
// a test, so the fixture empties it in SetUp.
std::vector<std::string> g_events;

// Records every hook; its fields exercise the layout loader.
class TestProbe : public Component {
public:
    // Prefix of every event. The loader has to fill it before awake() runs, or the first event
    // would read ".awake" instead of "a.awake".
    std::string id;
    int32_t number = 0;
    Ref<GameObject> other;
    Ref<TestProbe> peer;
    std::vector<Ref<Text>> labels;
    // Counted rather than logged: these hooks run again and again and would swamp the exact
    // comparisons of g_events. They are not registered below, so a layout cannot set them.
    int updates = 0, fixedSteps = 0;

    void awake() override { g_events.push_back(id + ".awake"); }
    void onEnable() override { g_events.push_back(id + ".enable"); }
    void start() override { g_events.push_back(id + ".start"); }
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixedSteps; }
    void onDisable() override { g_events.push_back(id + ".disable"); }
    void onDestroy() override { g_events.push_back(id + ".destroy"); }
    void ping() { g_events.push_back(id + ".ping"); }
    void pingWith(int n) { g_events.push_back(id + ".ping" + std::to_string(n)); }
};

// Names the loader accepts in JSON. "ping" is registered twice on purpose: a call without "arg"
// reaches ping(), a call with "arg": 7 reaches pingWith(7) and logs "ping7".
LUMETTO_COMPONENT(TestProbe) {
    f.field("id", &TestProbe::id)
        .field("number", &TestProbe::number)
        .field("other", &TestProbe::other)
        .field("peer", &TestProbe::peer)
        .field("labels", &TestProbe::labels)
        .method("ping", &TestProbe::ping)
        .method("ping", &TestProbe::pingWith);
}

// References point both ways in file order: A names B and B/C, which come later, and B names
// A/Label, which came earlier. They can therefore be resolved only once all the objects exist.
// "peer" gives an object's path but ends up holding the TestProbe on that object.
const char* kTwoProbes = R"({"objects": [
  {"name": "A", "components": [{"type": "TestProbe", "id": "a", "peer": "B/C", "other": "B"}],
   "children": [{"name": "Label", "components": [{"type": "Text", "text": "hi"}]}]},
  {"name": "B", "components": [{"type": "TestProbe", "id": "b", "labels": ["A/Label"]}],
   "children": [{"name": "C", "components": [{"type": "TestProbe", "id": "c"}]}]}
]})";

class EngineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_events.clear();
    }
};

// Awake and enable come in pairs, object by object, parent before child (a, b, c). No start has
// run when load() returns; the starts wait for the first frame.
TEST_F(EngineTest, SceneLoadRunsAwakeAndEnableBeforeAnyStartAndResolvesReferences) {
    load(kTwoProbes);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable", "c.awake", "c.enable"}));
    auto* a = comp<TestProbe>("A");
    EXPECT_EQ(a->peer.get(), comp<TestProbe>("B/C"));
    EXPECT_EQ(a->other.get(), find("B"));
    ASSERT_EQ(comp<TestProbe>("B")->labels.size(), 1u);
    EXPECT_EQ(comp<TestProbe>("B")->labels[0]->text, "hi");
    frames(1);
    // Skips the six awake and enable events already compared above, leaving what the frame added.
    EXPECT_EQ(std::vector<std::string>(g_events.begin() + 6, g_events.end()),
              (std::vector<std::string>{"a.start", "b.start", "c.start"}));
    // The first update falls in the same frame as start.
    EXPECT_EQ(a->updates, 1);
}

// The whole old scene is disabled before any of it is destroyed, so a destroy hook never runs
// beside a component that is still enabled. All of it happens inside load(), with no frame in
// between.
TEST_F(EngineTest, SceneChangeDisablesThenDestroysTheOldSceneBeforeBuildingTheNew) {
    load(kTwoProbes);
    frames(1);
    g_events.clear();
    load(R"({"objects": [{"name": "N", "components": [{"type": "TestProbe", "id": "n"}]}]})", "Other");
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.disable", "b.disable", "c.disable", "a.destroy", "b.destroy",
                                                  "c.destroy", "n.awake", "n.enable"}));
}

TEST_F(EngineTest, DestroyedReferencesReadAsGoneAtOnceAndTheObjectIsFreedAtFrameEnd) {
    load(kTwoProbes);
    frames(1);
    auto* a = comp<TestProbe>("A");
    Ref<GameObject> b(find("B"));
    Ref<TestProbe> c(comp<TestProbe>("B/C"));
    g_events.clear();
    // Destroying B takes its child C along: references to either read empty straight away and path
    // lookup no longer finds B, although the hooks have not run yet.
    eng->destroy(b.get());
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    EXPECT_FALSE(a->peer);  // a reference held in a layout field
    EXPECT_EQ(find("B"), nullptr);
    EXPECT_TRUE(g_events.empty());  // hooks run at the end of the frame
    frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"b.disable", "c.disable", "b.destroy", "c.destroy"}));
}

TEST_F(EngineTest, DeactivatingAParentDisablesItsChildrenAndReactivatingEnablesThem) {
    load(kTwoProbes);
    frames(1);
    g_events.clear();
    // The hooks run inside setActive(), with no frame needed. C's own state is never touched; it
    // counts as inactive because its parent is.
    find("B")->setActive(false);
    EXPECT_FALSE(comp<TestProbe>("B/C")->isActiveAndEnabled());
    find("B")->setActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"b.disable", "c.disable", "b.enable", "c.enable"}));
}

TEST_F(EngineTest, FixedStepsFollowTheGameClockAndTheTimeScale) {
    load(kTwoProbes);
    auto* a = comp<TestProbe>("A");
    frames(60);  // one second at 60 frames a second: 50 steps of 0.02 s
    EXPECT_EQ(a->fixedSteps, 50);
    // At half scale the next 60 frames hold 0.5 s of game time, so 25 more steps: 50 + 25 = 75.
    eng->time().timeScale = 0.5;
    frames(60);
    EXPECT_EQ(a->fixedSteps, 75);
    // Scale 0 stops the fixed steps but not the frames: update() still runs, giving 60 + 60 + 10 =
    // 130 calls.
    eng->time().timeScale = 0;
    frames(10);
    EXPECT_EQ(a->fixedSteps, 75);
    EXPECT_EQ(a->updates, 130);
}

TEST_F(EngineTest, ClonesCopyFieldsAndPointInnerReferencesAtTheCopies) {
    load(kTwoProbes);
    GameObject* copy = eng->clone(*find("B"));
    ASSERT_NE(copy, nullptr);
    auto* probe = copy->getComponent<TestProbe>();
    EXPECT_EQ(probe->id, "b");
    EXPECT_EQ(probe->labels[0].get(), comp<Text>("A/Label"));  // outside the copy: kept
    // A's peer is B/C, outside A's own subtree, so the clone shares the original target.
    auto* a2 = eng->clone(*find("A"));
    EXPECT_EQ(a2->getComponent<TestProbe>()->peer.get(), comp<TestProbe>("B/C"));
}

// A rect at pos 0,0 is centred on the screen point (540, 960), so this 200 by 100 button covers x
// 440 to 640 and y 910 to 1010. The two calls run in the order listed.
TEST_F(EngineTest, ButtonClickRunsLayoutCallsOnlyWhileUsable) {
    load(R"({"objects": [
      {"name": "P", "components": [{"type": "TestProbe", "id": "p"}]},
      {"name": "Btn", "rect": {"pos": [0, 0], "size": [200, 100]},
       "components": [{"type": "Image"}, {"type": "Button", "onClick": [
          {"target": "P", "component": "TestProbe", "method": "ping"},
          {"target": "P", "component": "TestProbe", "method": "ping", "arg": 7}]}]}]})");
    frames(1);
    g_events.clear();
    eng->input().injectTap(540, 960);
    // A tap is a press and a release; the tests give each tap two frames to play out.
    frames(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.ping", "p.ping7"}));
    // While not interactable, a tap on the button's centre must leave the list at its two earlier
    // events.
    comp<Button>("Btn")->setInteractable(false);
    eng->input().injectTap(540, 960);
    frames(2);
    EXPECT_EQ(g_events.size(), 2u);
    comp<Button>("Btn")->setInteractable(true);
    eng->input().injectTap(10, 10);  // outside
    frames(2);
    EXPECT_EQ(g_events.size(), 2u);
}

// Both buttons share a centre and Over comes later in the file, so it lies on top. The first tap
// reaches Over alone. The second, at x = 690, misses Over (440 to 640) but falls within Under (340
// to 740).
TEST_F(EngineTest, TheTopmostButtonTakesThePress) {
    load(R"({"objects": [
      {"name": "P", "components": [{"type": "TestProbe", "id": "p"}]},
      {"name": "Under", "rect": {"size": [400, 400]}, "components": [{"type": "Image"}, {"type": "Button", "onClick": [
          {"target": "P", "component": "TestProbe", "method": "ping", "arg": 1}]}]},
      {"name": "Over", "rect": {"size": [200, 200]}, "components": [{"type": "Image"}, {"type": "Button", "onClick": [
          {"target": "P", "component": "TestProbe", "method": "ping", "arg": 2}]}]}]})");
    frames(1);
    g_events.clear();
    eng->input().injectTap(540, 960);
    eng->input().injectTap(540 + 150, 960);
    // Two taps, two frames each.
    frames(4);
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.ping2", "p.ping1"}));
}

TEST_F(EngineTest, AMissingOrBrokenSceneKeepsTheCurrentOne) {
    // Announced before the request that causes it. The scene name in the text shows which scene
    // stays.
    expectError("scene: no layout 'assets/scenes/GameSceneX.json' in the package; staying on 'TestScene'");
    load(kTwoProbes);
    frames(1);
    g_events.clear();
    // A missing layout is logged and the frame goes on, whereas the broken one below throws
    // LayoutError out of load().
    eng->requestScene("GameSceneX");
    frames(1);
    // The unknown component has to be noticed before the current scene is torn down. The empty
    // event list at the end proves that no hook ran for either failure.
    EXPECT_THROW(load(R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "Broken"), LayoutError);
    EXPECT_EQ(eng->sceneName(), "TestScene");
    EXPECT_NE(comp<TestProbe>("B/C"), nullptr);
    EXPECT_TRUE(g_events.empty()) << "nothing of the current scene was disabled or destroyed";
}

TEST_F(EngineTest, AFrameHookRunsUntilItsHandleGoesEvenFromInsideAHook) {
    int a = 0, b = 0;
    // Declared before the first hook, because that hook's lambda captures it by reference; it gets
    // its real handle further down.
    FrameHook hb;
    FrameHook ha = eng->addFrameHook([&] {
        // Frame 1 runs both hooks, giving a = 1 and b = 1. In frame 2 this hook runs first, brings
        // a to 2 and removes the other before its turn, so b stays at 1 while a goes on to 4.
        if (++a == 2) hb.remove();  // removes the other hook in the middle of the hook pass
    });
    hb = eng->addFrameHook([&] { ++b; });
    frames(1);
    {
        // The handle dies at the closing brace, before any frame, so the 100 is never added.
        FrameHook gone = eng->addFrameHook([&] { a += 100; });
    }
    frames(3);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 1);
    // Assigning an empty handle removes the hook the old one held.
    ha = {};
    frames(1);
    EXPECT_EQ(a, 4);
    FrameHook outlives = eng->addFrameHook([] {});
    // The engine goes first and the handle is destroyed at the end of the test, so its destructor
    // must cope with an engine that no longer exists.
    eng.reset();  // the handle then removes nothing
}

// One broken layout and the error it must give. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct LayoutCase {
    const char* name;
    const char* json;
    const char* expected;  // part of the message
};

// GoogleTest finds this by argument lookup and shows the case's name in failures instead of the
// struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Joins the engine fixture, which provides load(), with GoogleTest's parameter interface, which
// provides GetParam().
class LayoutErrors : public EngineTest, public ::testing::WithParamInterface<LayoutCase> {};

// Catches by hand instead of using EXPECT_THROW, since the message matters as much as the type: it
// must name the file and contain the case's text, mostly an object path such as "A/B".
TEST_P(LayoutErrors, NameTheFileAndTheObjectPath) {
    try {
        load(GetParam().json, "Broken");
        // Reached when the layout loads without complaint; FAIL() also returns from the test.
        FAIL() << "no error";
    } catch (const LayoutError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("Broken.json"), std::string::npos) << m;
        EXPECT_NE(m.find(GetParam().expected), std::string::npos) << m;
    }
}

// The numeric cases sit beyond what their targets can hold: -2147483649 is one below the smallest
// 32-bit integer, 4294967296 is 2 to the power 32 and would wrap to 0, and 1e39 and 1e300 exceed
// the largest float (about 3.4e38). Each must be refused, not wrapped or turned into infinity. The
// lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Loader, LayoutErrors,
    ::testing::Values(
        LayoutCase{"UnknownComponent",
                   R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
                   "A/B: unknown component 'Nope'"},
        LayoutCase{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Text", "txt": "x"}]}]})",
                   "A: field 'txt': unknown field of Text"},
        LayoutCase{"BadReference",
                   R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "other": "A/Missing"}]}]})",
                   "A: field 'other': no object at path 'A/Missing'"},
        LayoutCase{"WrongType", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "number": "3"}]}]})",
                   "A: field 'number': expected an integer"},
        LayoutCase{"ReferenceToMissingComponent",
                   R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "peer": "B"}]}, {"name": "B"}]})",
                   "has no component"},
        LayoutCase{"BadJson", R"({"objects": [)", "not valid JSON"},
        LayoutCase{
            "IntegerOutOfRange",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "TestProbe", "number": 10000000000}]}]}]})",
            "A/B: field 'number': the integer 10000000000 is out of range"},
        LayoutCase{"NegativeIntegerOutOfRange",
                   R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "number": -2147483649}]}]})",
                   "A: field 'number': the integer -2147483649 is out of range"},
        LayoutCase{"FloatOutOfRange",
                   R"({"objects": [{"name": "A", "components": [{"type": "Text", "fontSize": 1e39}]}]})",
                   "A: field 'fontSize': the number"},
        LayoutCase{"NonStringCallTarget",
                   R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}, {"type": "Button", "onClick": [
                      {"target": 5, "component": "TestProbe", "method": "ping"}]}]}]})",
                   "A: field 'onClick': a call's \"target\" must be a string"},
        LayoutCase{"CallArgumentOutOfRange",
                   R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}, {"type": "Button", "onClick": [
                      {"target": "A", "component": "TestProbe", "method": "ping", "arg": 4294967296}]}]}]})",
                   "A: field 'onClick': the integer 4294967296 is out of range"},
        LayoutCase{"CallArgumentOfWrongType",
                   R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}, {"type": "Button", "onClick": [
                      {"target": "A", "component": "TestProbe", "method": "ping", "arg": [1]}]}]}]})",
                   "A: field 'onClick': a call's \"arg\" is a number"},
        LayoutCase{"ColourOutOfRange",
                   R"({"objects": [{"name": "A", "components": [{"type": "Image", "color": [1, 1e300, 1]}]}]})",
                   "A: field 'color': the number"},
        LayoutCase{"NameNotAString", R"({"objects": [{"name": "A", "children": [{"name": 3}]}]})",
                   "A: an object needs a \"name\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Runs the engine with a window, because the test below reads the screen saver state back from SDL
// itself.
class WindowEngineTest : public EngineFixture {
protected:
    // SDL's offscreen driver gives a real window without a display.
    engine::EngineConfig::Display display() const override { return engine::EngineConfig::Display::Window; }
};

TEST_F(WindowEngineTest, NeverSleepingKeepsTheScreenSaverOffAndAnyOtherValueGivesItBack) {
    // The order matters: each value that gives the screen saver back follows one that turned it
    // off, so a setting that did nothing would be noticed.
    for (int value : {engine::kSleepNever, 1, engine::kSleepNever, engine::kSleepSystemDefault}) {
        // Setting the value is not enough by itself; the test steps a frame before asking SDL.
        eng->services().sleepTimeout = value;
        frames(1);
        EXPECT_EQ(SDL_IsScreenSaverEnabled(), value != engine::kSleepNever) << value;
    }
}

}  // namespace
