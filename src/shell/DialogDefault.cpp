/*
 * Prepares a dialog's frame: awake finds the panel and the shared colour set, sizes the panel and
 * paints the tree once. While auto-scaling is on, update resizes the panel when device and screen
 * orientation disagree. Enabling and disabling open and close the dialog's entry in the scene's
 * layers, through which the back key reaches closeOnBack.
 */
#include "shell/DialogDefault.h"

#include <vector>

#include "common/Logs.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "shell/ColorUtil.h"
#include "shell/DialogDefaultColors.h"

namespace {

// Painting passes over what is disabled or hidden at that moment, so a part shown later keeps its
// layout colours.
bool live(const engine::Component* c) { return c->enabled() && c->gameObject().activeInHierarchy(); }

engine::Text* firstActiveText(const engine::GameObject& g) {
    std::vector<engine::Text*> texts;
    g.getComponentsInChildren(texts);
    for (auto* t : texts)
        if (live(t)) return t;
    return nullptr;
}

}  // namespace

bool DialogDefault::isLandscape(engine::Orientation o) {
    return o == engine::Orientation::LandscapeLeft || o == engine::Orientation::LandscapeRight;
}

bool DialogDefault::isPortrait(engine::Orientation o) {
    return o == engine::Orientation::Portrait || o == engine::Orientation::PortraitUpsideDown;
}

void DialogDefault::awake() {
    engine::GameObject& root = gameObject();
    engine::GameObject* panel = nullptr;
    // Only direct children are looked at, and the first one of that name wins.
    for (auto& ch : root.children())
        if (ch->name() == "ImageBackground") {
            panel = ch.get();
            break;
        }
    imageBackground.reset(panel);
    if (!panel) Logs::error("DialogDefault: " + root.name() + " has no ImageBackground panel");
    if (isDefaultColours) {
        // The root's parent is the dialog's carrier; the colour set sits on the carrier's parent.
        engine::GameObject* up = root.parent() ? root.parent()->parent() : nullptr;
        dialogsColors.reset(up ? up->getComponent<DialogDefaultColors>() : nullptr);
        if (!dialogsColors) Logs::error("DialogDefault: no DialogDefaultColors two levels above " + root.name());
        // The backdrop image must exist before applyColours runs, or there would be nothing to
        // tint.
        if (!root.getComponent<engine::Image>()) root.addComponent<engine::Image>();
    }
    setPanelScale(isLandscape(context().services().screenOrientation) ? kLandscapeScale : kPortraitScale);
    if (isDefaultColours) applyColours();
}

void DialogDefault::applyColours() {
    const DialogDefaultColors* colours = dialogsColors.get();
    if (!colours) return;  // a layout slip: the dialog keeps the colours it was drawn with
    engine::GameObject& root = gameObject();

    std::vector<engine::Text*> texts;
    root.getComponentsInChildren(texts);
    // This pass also reaches the labels inside buttons. It must come before the button loop, which
    // gives those labels their own colour.
    for (auto* t : texts)
        if (live(t)) t->color = colours->colorTexts;

    std::vector<engine::Button*> buttons;
    root.getComponentsInChildren(buttons);
    for (auto* b : buttons) {
        if (!live(b)) continue;
        const engine::GameObject* parent = b->gameObject().parent();
        // rfind from position 0 matches only at the start of the name: "GridFlags" is passed over,
        // "MyGrid" is not.
        if (parent && parent->name().rfind("Grid", 0) == 0) continue;  // flag buttons keep their own
        ColorUtil::setColorToButton(colours->colorButtons, b);
        if (auto* label = firstActiveText(b->gameObject())) label->color = colours->colorButtonsText;
    }

    if (auto* panel = imageBackground.get())
        if (auto* img = panel->getComponent<engine::Image>()) img->color = colours->colorBackground;
    if (auto* img = root.getComponent<engine::Image>()) img->color = colours->colorBackgroundTransparent;
}

void DialogDefault::update() {
    if (!isAutoScale) return;
    const engine::Services& s = context().services();
    // Acts only while the device is held one way and the screen has not followed: device in
    // landscape, screen in portrait gives 0.5. Once the two agree, neither branch runs and the
    // last scale stays.
    if (isLandscape(s.deviceOrientation) && !isLandscape(s.screenOrientation))
        setPanelScale(kLandscapeScale);
    else if (isPortrait(s.deviceOrientation) && !isPortrait(s.screenOrientation))
        setPanelScale(kPortraitScale);
}

void DialogDefault::setPanelScale(float s) {
    if (auto* panel = imageBackground.get()) panel->rect().scale = engine::Vec2{s, s};
}

void DialogDefault::closeOnBack() { gameObject().setActive(false); }

void DialogDefault::onEnable() {
    // The callback holds a bare this, so the layer must not outlast the component's enabled time;
    // onDisable reports it closed.
    gameObject().scene()->layers().open(*this, [this] { closeOnBack(); });
}

void DialogDefault::onDisable() { gameObject().scene()->layers().closed(*this); }

LUMETTO_COMPONENT(DialogDefault) {
    f.field("isDefaultColours", &DialogDefault::isDefaultColours)
        .field("isAutoScale", &DialogDefault::isAutoScale)
        .method("closeOnBack", &DialogDefault::closeOnBack);
}
