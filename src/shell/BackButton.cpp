#include "shell/BackButton.h"

#include "common/Platform.h"
#include "engine/app/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "shell/SceneManagerZorvan.h"

void BackButton::back() {
    if (!isQuitOnBack) {
        SceneManagerZorvan::openSceneStatic(scene);
        return;
    }
    if (!Platform::isEditor()) engine::Engine::current().services().quit();
}

void BackButton::start() {
    engine::Ref<BackButton> self(this);
    if (auto* b = ButtonBack.get())
        b->onClick.addListener([self] {
            if (self) self->back();
        });
}

bool BackButton::closeOpenLayer() {
    engine::Scene* scene = engine::Engine::current().scene();
    return scene && scene->layers().closeTop();
}

void BackButton::update() {
    if (!engine().input().keyDown(engine::Key::Escape)) return;
    if (!closeOpenLayer()) back();
}

LUMETTO_COMPONENT(BackButton) {
    f.field("isQuitOnBack", &BackButton::isQuitOnBack)
        .field("scene", &BackButton::scene)
        .field("ButtonBack", &BackButton::ButtonBack)
        .method("back", &BackButton::back);
}
