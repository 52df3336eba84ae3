/*
 * Parents own their children and components; rectangles, active state and paths are worked out by
 * walking the parent links on each call, not stored. Structural changes call treeChanged, and
 * setActive and attach then notify the scene, if there is one, of what went live or stopped.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    markDestroyed();
    components_.clear();
    children_.clear();
    treeChanged();
}

// A parentless object covers the whole reference canvas, whatever its own rect_ says; the others
// resolve against their parent, up to that root.
RectF GameObject::worldRect() const {
    if (!parent_) return RectF{0, 0, Scene::kWidth, Scene::kHeight};
    return rect_.resolve(parent_->worldRect());
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_ || g->destroyed_) return false;
    return true;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    // Taken before the flag flips so propagateActive can compare: under an inactive parent both
    // values are false and the scene hears nothing.
    bool was = activeInHierarchy();
    activeSelf_ = on;
    treeChanged();
    propagateActive(was);
}

void GameObject::propagateActive(bool wasActive) {
    bool now = activeInHierarchy();
    if (!scene_ || wasActive == now) return;
    if (now)
        scene_->activateTree(*this);
    else
        scene_->deactivateTree(*this);
}

std::string GameObject::path() const {
    std::string p = name_;
    // Stops before the parentless root, whose name appears only when path is called on the root
    // itself.
    for (const GameObject* g = parent_; g && g->parent_; g = g->parent_) p = g->name_ + "/" + p;
    return p;
}

GameObject* GameObject::find(const std::string& path) const {
    const GameObject* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        // The first match is final: with two siblings named A, "A/B" looks for B only under the
        // first.
        for (auto& c : cur->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

void GameObject::setSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->setSceneRecursive(s);
}

GameObject* GameObject::addChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent_ = this;
    raw->setSceneRecursive(scene_);
    children_.push_back(std::move(child));
    treeChanged();
    return raw;
}

// Ownership passes to the caller; the subtree's scene_ pointers stay as they were.
std::unique_ptr<GameObject> GameObject::detachChild(GameObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    auto out = std::move(*it);
    children_.erase(it);
    treeChanged();
    out->parent_ = nullptr;
    return out;
}

Component* GameObject::attach(std::unique_ptr<Component> c, std::string typeName) {
    Component* raw = c.get();
    raw->owner_ = this;
    if (raw->typeName_.empty()) raw->typeName_ = std::move(typeName);
    components_.push_back(std::move(c));
    treeChanged();
    // Owner, type name and list entry are set before the scene gets the component.
    if (scene_ && activeInHierarchy()) scene_->enableComponent(*raw);
    return raw;
}

}  // namespace engine
