#pragma once

namespace engine {
class GameObject;
}

// Creation of a control from a template object under a parent.
class TemplateCopy {
public:
    // A copy of `templateObject` with its components and children, under `canvas`, at the same place on
    // screen; null when there is no scene.
    static engine::GameObject* create(const engine::GameObject& templateObject, engine::GameObject* canvas);
};
