/*
 * Clones the template under the new parent, then shifts the copy by the distance between the two
 * world rectangles.
 */
#include "shell/TemplateCopy.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"

engine::GameObject* TemplateCopy::create(const engine::GameObject& templateObject, engine::GameObject* canvas) {
    const engine::RectF before = templateObject.worldRect();
    engine::Scene* scene = templateObject.scene();
    if (!scene) return nullptr;
    engine::GameObject* copy = scene->context().clone(templateObject, canvas);
    if (!copy) return nullptr;
    // The offset moves the rectangle one for one, whatever the new parent's anchors.
    const engine::RectF after = copy->worldRect();
    // A template at x 100 whose copy first lands at 130 is moved by -30.
    copy->rect().pos.x += before.x - after.x;
    copy->rect().pos.y += before.y - after.y;
    return copy;
}
