#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

// Answers the back key (Escape, also the Android back button) and an optional on-screen back control.
class BackButton : public engine::Component {
public:
    bool isQuitOnBack = false;
    std::string scene = "MainScene";
    engine::Ref<engine::Button> ButtonBack;
    // A question asked before leaving (the game's "Leave this game?"); its Leave calls leave().
    engine::Ref<engine::GameObject> confirm;

    // Asks first when there is a question to ask, else leaves.
    void back();
    void leave();
    // Closes the topmost open layer (dialog, overlay or menu): the one opened last. False when none is
    // open. Nothing is stored, as when a dialog is left without pressing any of its buttons.
    static bool closeOpenLayer();
    void start() override;
    void update() override;
};
