/*
 * Decides what a back request does. The Escape key first closes an open layer and reaches back()
 * only when there was none, while the on-screen button calls back() directly. back() shows the
 * confirm object if one is set, and otherwise leave() opens a scene or quits.
 */
#include "shell/BackButton.h"

#include "common/GameContext.h"
#include "common/Platform.h"
#include "engine/app/Input.h"
#include "engine/platform/Services.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "shell/DialogShown.h"
#include "shell/SceneManagerZorvan.h"

void BackButton::back() {
    // While the question is already showing, another back changes nothing; only leave() goes
    // further.
    if (auto* c = confirm.get()) {
        if (!c->activeSelf()) {
            c->setActive(true);
            if (c->parent()) DialogShown::notify(*c->parent());
        }
        return;
    }
    leave();
}

void BackButton::leave() {
    if (!isQuitOnBack) {
        SceneManagerZorvan::openSceneStatic(scene);
        return;
    }
    if (!Platform::isEditor()) context().services().quit();
}

void BackButton::start() {
    // The listener holds a Ref instead of this, so a click after the component is gone does
    // nothing.
    engine::Ref<BackButton> self(this);
    if (auto* b = ButtonBack.get())
        b->onClick.addListener([self] {
            if (self) self->back();
        });
}

bool BackButton::closeOpenLayer() {
    engine::Scene* scene = GameContext::get().scene();
    return scene && scene->layers().closeTop();
}

void BackButton::update() {
    if (!context().input().keyDown(engine::Key::Escape)) return;
    if (!closeOpenLayer()) back();
}

LUMETTO_COMPONENT(BackButton) {
    f.field("isQuitOnBack", &BackButton::isQuitOnBack)
        .field("scene", &BackButton::scene)
        .field("ButtonBack", &BackButton::ButtonBack)
        .field("confirm", &BackButton::confirm)
        .method("back", &BackButton::back)
        .method("leave", &BackButton::leave);
}
