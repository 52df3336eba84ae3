/*
 * Checks how a dialog takes its colours from the set on a canvas above it and how its panel is
 * scaled for the screen's orientation. screen() builds a layout whose own colours differ from
 * those of the set, so an element that was left alone can be told from one that was coloured.
 * Colours and first scale are taken when the dialog is first shown, which is why the tests set the
 * orientation before that moment and run a frame after it. The last test then steps device and
 * screen orientation through sequences in which the scale depends on the steps before.
 */
#include "shell/DialogDefault.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "shell/DialogDefaultColors.h"
#include "support/EngineFixture.h"

namespace {

// A screen with one colour set and one dialog two levels below it. dialogFields go into DialogDefault.
std::string screen(const std::string& dialogFields, bool dialogActive = true, bool withImage = true) {
    // The text in dialogFields follows the component's type, so it must be empty or begin with a
    // comma. Without withImage the dialog object has no Image of its own, which leaves the
    // backdrop for DialogDefault to add.
    return std::string(R"({"objects": [{"name": "Canvas", "rect": {"stretch": true}, "components": [
      {"type": "DialogDefaultColors", "colorBackgroundTransparent": "#00000080", "colorBackground": "#102040",
       "colorTexts": "#ffffff", "colorButtons": "#ffd54f", "colorButtonsText": "#1e2a5a"}],
     "children": [{"name": "Holder", "children": [{"name": "Dialog", "active": )") +
           (dialogActive ? "true" : "false") + R"(, "components": [)" +
           (withImage ? R"({"type": "Image", "color": "#ff0000"}, )" : "") + R"({"type": "DialogDefault")" +
           dialogFields + R"(}],
       "children": [{"name": "ImageBackground", "components": [{"type": "Image", "color": "#00ff00"}], "children": [
         {"name": "Title", "components": [{"type": "Text", "color": "#000000"}]},
         {"name": "Later", "active": false, "components": [{"type": "Text", "color": "#000000"}]},
         {"name": "ButtonOK", "components": [{"type": "Image"}, {"type": "Button"}], "children": [
           {"name": "Label", "components": [{"type": "Text", "color": "#000000"}]},
           {"name": "Note", "components": [{"type": "Text", "color": "#000000"}]}]},
         {"name": "GridFlags", "children": [{"name": "Flag", "components": [{"type": "Image"}, {"type": "Button",
            "normalColor": "#123456"}], "children": [{"name": "Label", "components": [{"type": "Text", "color": "#000000"}]}]}]}]}]}]}]}]})";
}

const engine::Color kWhite{1, 1, 1, 1};
// Must stay equal to colorButtonsText in screen(), as the button label is compared with it.
const engine::Color kNavyText = engine::parseColor("#1e2a5a");

// The helpers look below the fixed path of screen(). textColor() uses the component it finds
// without a check, so the path must name an object with a Text.
class DialogDefaultTest : public EngineFixture {
protected:
    engine::Color textColor(const std::string& path) {
        return comp<engine::Text>("Canvas/Holder/Dialog/ImageBackground/" + path)->color;
    }
    engine::GameObject* panel() { return find("Canvas/Holder/Dialog/ImageBackground"); }
};

TEST_F(DialogDefaultTest, TheScreensColourSetColoursTextsButtonsPanelAndBackdropButSparesGridButtons) {
    load(screen(""));
    frames(1);
    EXPECT_EQ(textColor("Title"), kWhite);
    // The first text of a button is its label; any further text keeps the dialog's text colour.
    EXPECT_EQ(textColor("ButtonOK/Label"), kNavyText);
    EXPECT_EQ(textColor("ButtonOK/Note"), kWhite);
    auto* ok = comp<engine::Button>("Canvas/Holder/Dialog/ImageBackground/ButtonOK");
    EXPECT_EQ(ok->normalColor, engine::parseColor("#ffd54f"));
    // The normal colour's red part is ff, that is 1.0, so a darker pressed colour shows in this
    // channel.
    EXPECT_LT(ok->pressedColor.r, ok->normalColor.r);
    // A flag in a "Grid" container keeps its own colours; its text still takes the text colour.
    EXPECT_EQ(comp<engine::Button>("Canvas/Holder/Dialog/ImageBackground/GridFlags/Flag")->normalColor,
              engine::parseColor("#123456"));
    EXPECT_EQ(textColor("GridFlags/Flag/Label"), kWhite);
    EXPECT_EQ(panel()->getComponent<engine::Image>()->color, engine::parseColor("#102040"));
    EXPECT_EQ(comp<engine::Image>("Canvas/Holder/Dialog")->color, engine::parseColor("#00000080"));
    // Hidden at creation: not coloured, also not when shown later.
    find("Canvas/Holder/Dialog/ImageBackground/Later")->setActive(true);
    // The frame gives a late colouring the chance to happen; the text must still be black after
    // it.
    frames(1);
    EXPECT_EQ(textColor("Later"), (engine::Color{0, 0, 0, 1}));
}

TEST_F(DialogDefaultTest, ADialogThatStartsHiddenTakesItsColoursAndScaleWhenFirstShown) {
    load(screen("", false, false));
    frames(1);
    // The turn to landscape comes after loading but before the first showing. The scale of 0.5
    // below therefore shows that the orientation is read when the dialog appears and not when the
    // layout is loaded.
    eng->services().screenOrientation = engine::Orientation::LandscapeLeft;
    EXPECT_EQ(textColor("Title"), (engine::Color{0, 0, 0, 1}));
    find("Canvas/Holder/Dialog")->setActive(true);
    frames(1);
    EXPECT_EQ(textColor("Title"), kWhite);
    EXPECT_FLOAT_EQ(panel()->rect().scale.x, 0.5f);
    // The missing backdrop image was added and coloured.
    auto* backdrop = comp<engine::Image>("Canvas/Holder/Dialog");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->color, engine::parseColor("#00000080"));
}

TEST_F(DialogDefaultTest, WithoutDefaultColoursNothingIsColouredAndNoColourSetIsNeeded) {
    const std::string layout = R"({"objects": [{"name": "Dialog", "components": [{"type": "DialogDefault",
      "isDefaultColours": false}], "children": [{"name": "ImageBackground", "components": [{"type": "Image", "color": "#00ff00"}],
      "children": [{"name": "Title", "components": [{"type": "Text", "color": "#000000"}]}]}]}]})";
    // The layout holds no DialogDefaultColors at all, so a dialog that looked for one regardless
    // would find nothing. The missing Image on the dialog must stay missing too, since no backdrop
    // is wanted here.
    load(layout);
    frames(1);
    EXPECT_EQ(comp<engine::Image>("Dialog"), nullptr);
    EXPECT_EQ(comp<engine::Text>("Dialog/ImageBackground/Title")->color, (engine::Color{0, 0, 0, 1}));
    EXPECT_EQ(comp<engine::Image>("Dialog/ImageBackground")->color, engine::parseColor("#00ff00"));
}

TEST_F(DialogDefaultTest, ThePanelScaleFollowsTheScreenAtCreationAndTheDeviceOnlyWithAutoScale) {
    using O = engine::Orientation;
    // The orientations in force for one frame and the panel scale expected after it.
    struct Step {
        O device, screen;
        float scale;
    };
    // The steps of a case run in order on the same dialog, so an expectation can rest on earlier
    // steps. With auto scale the scale changes only in steps where device and screen differ: on
    // the upright screen, turning the device gives 0.5, and when it comes back to Portrait, equal
    // to the screen, 0.5 stays.
    struct Case {
        const char* name;
        bool autoScale;
        O screenAtStart;
        std::vector<Step> steps;
    } cases[] = {
        {"landscape screen, no auto scale", false, O::LandscapeRight, {{O::Portrait, O::Portrait, 0.5f}}},
        {"portrait screen, auto scale",
         true,
         O::PortraitUpsideDown,
         {{O::PortraitUpsideDown, O::PortraitUpsideDown, 1}}},
        {"a screen that follows the device",
         true,
         O::Portrait,
         {{O::LandscapeLeft, O::Portrait, 0.5f},  // turned: half size before the screen rotates
          {O::LandscapeLeft, O::LandscapeLeft, 0.5f},
          {O::Unknown, O::LandscapeLeft, 0.5f},  // lying flat changes nothing
          {O::Portrait, O::LandscapeLeft, 1},
          {O::Portrait, O::Portrait, 1}}},
        {"a screen that stays upright",
         true,
         O::Portrait,
         {{O::LandscapeRight, O::Portrait, 0.5f}, {O::Portrait, O::Portrait, 0.5f}}},
        {"no auto scale ignores the device", false, O::Portrait, {{O::LandscapeLeft, O::Portrait, 1}}},
    };
    for (const auto& c : cases) {
        makeEngine();
        // Both orientations are set before loading because the scale at creation depends on them.
        // A case starting in LandscapeRight is at 0.5 from the beginning, even though the device
        // reports Portrait.
        eng->services().screenOrientation = c.screenAtStart;
        eng->services().deviceOrientation = O::Portrait;
        load(screen(c.autoScale ? R"(, "isAutoScale": true)" : ""));
        frames(1);
        for (const auto& s : c.steps) {
            eng->services().deviceOrientation = s.device;
            eng->services().screenOrientation = s.screen;
            frames(1);
            EXPECT_FLOAT_EQ(panel()->rect().scale.x, s.scale) << c.name;
            EXPECT_FLOAT_EQ(panel()->rect().scale.y, s.scale) << c.name;
        }
    }
}

}  // namespace
