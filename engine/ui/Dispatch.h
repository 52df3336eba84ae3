#pragma once
#include <string>
#include <vector>

#include "engine/render/Types.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Renderer;
class Scene;

// Draw order and pointer dispatch: what the canvases' sorting orders and the hierarchy decide.

// The active top-level objects in the order they draw: by their canvas's sorting order, then as laid out.
std::vector<GameObject*> drawOrder(const Scene& scene);
// Every enabled component draws, object by object in draw order (a parent before its children).
void drawScene(const Scene& scene, Renderer& renderer);
// The topmost object under the point whose components take the pointer (hit testing runs in draw order,
// so the last one hit is the one on top).
GameObject* hitTest(const Scene& scene, float x, float y);
// The active object whose path ends with pathSuffix at a name boundary, the one drawn on top where
// several match; nullptr when none.
GameObject* topmostActive(const Scene& scene, const std::string& pathSuffix);

// A press goes to the nearest object, the one hit or up its parents, with a component that handles
// pointers; its release goes to that same object, telling whether it ended inside.
class PointerDispatch {
public:
    void press(Scene& scene, float x, float y);
    void release(float x, float y);
    void reset() { pressed_.reset(); }
    bool trace = false;  // logs every press with the object it reached

private:
    Ref<Object> pressed_;
};

}  // namespace engine
