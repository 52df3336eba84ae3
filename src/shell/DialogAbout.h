#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"

// The about dialog: the app's icon, name, version and maker. It sits on "Body" under the always-active
// "DialogAbout"; OK hides Body so the dialog can be opened again.
class DialogAbout : public engine::Component {
public:
    static inline const std::string iconSprite = "assets/art/ic_launcher.svg";

    engine::Ref<engine::Image> imageAppLogo;
    engine::Ref<engine::Text> textAppName;
    engine::Ref<engine::Text> textVersion;
    engine::Ref<engine::Text> textDeveloped;
    engine::Ref<engine::Button> buttonOK;

    void awake() override;
    void onEnable() override;
};
