#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "shell/SmoothDamp.h"

// The start screen's drop-down menu: a panel that slides between its up place (out of sight) and its
// down place, with six entries; each entry moves the panel back, then does its action.
class ButtonDropdown : public engine::Component {
public:
    static constexpr float kMaxSpeed = 500;
    static constexpr float kStep = 1;  // the smoothing's time step: a fixed 1, whatever the physics step

    engine::Ref<engine::GameObject> panelDropdown;
    bool isMoviment = false;
    int32_t downPosY = -725;
    int32_t UpPosY = 55;

    bool isOpen = true;  // the panel rests at its up place
    engine::Vec2 upPos, downPos;
    float delay = 0;
    bool move = false;
    float smoothTime = 0.1f;
    Vec3 velocity;

    engine::Ref<engine::Button> buttonShare, buttonRate, buttonSendMail, buttonMyApps, buttonAbout, buttonLanguage,
        buttonSettings;
    engine::Ref<engine::Button> buttonHowToPlay, buttonStatistics;
    // The layout's "Outside": a screen-wide button under the panel, shown while the panel is, so a
    // tap anywhere else closes the menu (it is bound to closeMenu).
    engine::Ref<engine::GameObject> outside;

    void MovePanel();
    void closeMenu();
    // The panel is down, in sight (the back key closes it first).
    bool isShown() const { return !isOpen; }

    // The entries' actions, after the panel has moved back.
    void share();
    void showAbout();
    void showSettings();
    void showLanguages();
    void showRules();
    void showStatistics();

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;

private:
    // Tells the scene's layers whether the panel is in sight, for the back key.
    void syncLayer();
    void bind(engine::Ref<engine::Button>& ref, const char* path, const char* tag, void (*action)(ButtonDropdown&));
    engine::Task startMove();
};
