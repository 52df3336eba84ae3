#pragma once
#include <memory>
#include <string>

#include "engine/scene/Registry.h"

namespace engine {

class Scene;

// Strict reader of the JSON layouts of scenes and templates:
// {"objects": [{"name": "Canvas", "tag": "", "active": true,
//               "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5], "pos": [0,0], "size": [0,0], "scale": [1,1]},
//               "components": [{"type": "Image", "color": "#ffffff"}], "children": [...]}]}
// References are paths from the file's top-level objects ("Canvas/Panel/ButtonOK").
namespace layout {

// Builds the file's objects under the scene root and brings them to life. Throws LayoutError.
void loadScene(Scene& scene, const std::string& file, const std::string& text);

// Builds a template's single top-level object under `parent` (the scene root when null) and brings it to life.
GameObject* instantiate(Scene& scene, const std::string& file, const std::string& text, GameObject* parent);

// Copies an object with all its components and children; references into the copied subtree point at the copies.
GameObject* clone(Scene& scene, const GameObject& original, GameObject* parent);

}  // namespace layout
}  // namespace engine
