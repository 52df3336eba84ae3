/*
 * A tree node that owns its children and components, while its links up to parent and scene are
 * plain pointers. Component lookups walk down the tree depth first and skip destroyed components.
 * addComponent builds a component and passes it to attach, which sets its owner and, on an active
 * object in a scene, hands it to the scene at once.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TreeVersion.h"

namespace engine {

class Scene;

// Raw pointers handed out by child, find and the component lookups own nothing and must not
// outlive the node that owns their target.
class GameObject : public Object {
public:
    explicit GameObject(std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }

    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }
    // The rectangle on the reference canvas, after the parents' rectangles and scales.
    RectF worldRect() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool on);
    // Before the object is part of a scene (building a layout or a copy): no hooks run.
    void setActiveSelfSilently(bool on) {
        activeSelf_ = on;
        treeChanged();
    }

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    size_t childCount() const { return children_.size(); }
    // "ImageBackground/ButtonOK": a descendant by path of names, or nullptr.
    GameObject* find(const std::string& path) const;
    GameObject* addChild(std::unique_ptr<GameObject> child);
    std::unique_ptr<GameObject> detachChild(GameObject* child);

    Scene* scene() const { return scene_; }
    // "Canvas/Panel/ButtonOK": the names from the scene's top-level object down to this one.
    std::string path() const;

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        // The spelling of a typeid name depends on the compiler; attach uses it only when the
        // component has no type name yet.
        attach(std::move(c), typeid(T).name());
        return raw;
    }
    Component* attach(std::unique_ptr<Component> c, std::string typeName);

    template <class T>
    T* getComponent() const {
        // The cast also matches classes derived from T, so asking for a base class returns the
        // first such component in attach order.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_) {
            // An inactive child hides its whole subtree, but the object the search starts from is
            // searched even when inactive.
            if (!includeInactive && !ch->activeSelf()) continue;
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        // Appends without clearing out, own components before those of the children.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
        for (auto& ch : children_)
            if (includeInactive || ch->activeSelf()) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend void markTreeDestroyed(GameObject&);
    void propagateActive(bool wasActive);
    void setSceneRecursive(Scene* s);

    std::string name_;
    std::string tag_;
    RectTransform rect_;
    // The object's own switch: deactivating a parent leaves it unchanged, so the child returns to
    // its former state with the parent.
    bool activeSelf_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    // May be null; addChild gives the whole added subtree its new parent's value.
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
