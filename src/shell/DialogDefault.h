#pragma once
#include "engine/platform/Services.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class DialogDefaultColors;

// The frame every dialog is built on: the root carries this and the backdrop image, its child
// "ImageBackground" is the panel. Gives the dialog its screen's colours and sizes the panel for the
// orientation.
class DialogDefault : public engine::Component {
public:
    bool isDefaultColours = true;
    bool isAutoScale = false;

    engine::Ref<DialogDefaultColors> dialogsColors;
    engine::Ref<engine::GameObject> imageBackground;

    static constexpr float kLandscapeScale = 0.5f;
    static constexpr float kPortraitScale = 1.f;

    static bool isLandscape(engine::Orientation o);
    static bool isPortrait(engine::Orientation o);

    // Hides the dialog as if it were left without pressing any of its buttons (the back key).
    void closeOnBack();

    void awake() override;
    // Open while shown: the back key closes the topmost layer.
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void setPanelScale(float s);
    void applyColours();
};
