#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/LayerStack.h"

namespace engine {

class SceneContext;

// One open screen: a tree of objects under an invisible root that spans the reference canvas.
class Scene {
public:
    static constexpr float kWidth = 1080, kHeight = 1920;

    Scene(SceneContext& context, std::string name);
    ~Scene();

    const std::string& name() const { return name_; }
    // What the scene hands its objects.
    SceneContext& context() const { return context_; }
    GameObject& root() { return *root_; }
    // The open dialogs, overlays and menus, for the back key.
    LayerStack& layers() { return layers_; }

    // Any active object of the scene with this name (depth first, hierarchy order).
    GameObject* findActive(const std::string& name) const;
    // "Canvas/Panel/Button": an object by path from the scene's top-level objects.
    GameObject* findPath(const std::string& path) const;
    std::vector<GameObject*> findWithTag(const std::string& tag) const;
    template <class T>
    std::vector<T*> activeComponents() const {
        std::vector<T*> out;
        root_->getComponentsInChildren<T>(out, false);
        std::erase_if(out, [](T* c) { return !c->isActiveAndEnabled(); });
        return out;
    }

    // Brings a freshly attached subtree to life: awake and onEnable in hierarchy order for what is active.
    void activateTree(GameObject& top);
    // onDisable for the subtree (its object is being deactivated or torn down); ends its sequences.
    void deactivateTree(GameObject& top);

    // Hierarchy-order snapshot of the components that are active and enabled.
    // Made again only after the tree changes (see treeVersion); a copy, so calls may change the tree.
    std::vector<Component*> liveComponents() const;

    void destroy(GameObject* go);
    void destroy(Component* c);
    void flushDestroyed();
    void teardown();

private:
    mutable std::vector<Component*> live_;
    mutable uint64_t liveVersion_ = 0;
    mutable bool liveValid_ = false;
    friend class Component;
    friend class GameObject;
    void enableComponent(Component& c);
    void disableComponent(Component& c, bool killTasks);
    void destroyNow(GameObject* go);

    SceneContext& context_;
    std::string name_;
    LayerStack layers_;  // before the tree: its components say they have closed as the tree goes
    std::unique_ptr<GameObject> root_;
    std::vector<GameObject*> pendingRaw_;
    std::vector<Component*> pendingComponents_;
};

}  // namespace engine
