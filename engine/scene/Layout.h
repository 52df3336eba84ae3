#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Registry.h"

namespace engine {

class Scene;

// Strict reader of the JSON layouts of scenes and templates:
// {"objects": [{"name": "Canvas", "tag": "", "active": true,
//               "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5], "pos": [0,0], "size": [0,0],
//               "scale": [1,1]}, "components": [{"type": "Image", "color": "#ffffff"}], "children": [...]}]}
// References are paths from the file's top-level objects ("Canvas/Panel/ButtonOK").
namespace layout {

// A scene file's objects, built with their references resolved, in no scene yet: no hook has run.
struct BuiltScene {
    std::vector<std::unique_ptr<GameObject>> objects;
};
// Throws LayoutError; a broken file leaves nothing behind.
BuiltScene buildScene(const std::string& file, const std::string& text);
// Adds the objects under the scene root and brings them to life.
void addToScene(Scene& scene, BuiltScene built);
// Both in one.
void loadScene(Scene& scene, const std::string& file, const std::string& text);

// Builds a template's single top-level object under `parent` (the scene root when null) and brings it to life.
GameObject* instantiate(Scene& scene, const std::string& file, const std::string& text, GameObject* parent);

// Copies an object with all its components and children; references into the copied subtree point at the copies.
GameObject* clone(Scene& scene, const GameObject& original, GameObject* parent);

}  // namespace layout
}  // namespace engine
