/*
 * Owns the run of a scene's object tree: looking objects up, calling the component hooks and
 * taking objects down in two steps. Activation runs awake once and then onEnable, and deactivation
 * answers each onEnable with one onDisable. destroy only marks and queues; flushDestroyed later
 * runs onDisable and onDestroy and frees the memory. Flags on the objects and components tell the
 * steps apart, and treeVersion tells when the cached component list is stale.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/scene/SceneContext.h"

namespace engine {

Scene::Scene(SceneContext& context, std::string name) : context_(context), name_(std::move(name)) {
    // Uses name_ because the parameter was moved from above. A scene "Main" gets a root called
    // "<Main>".
    root_ = std::make_unique<GameObject>("<" + name_ + ">");
    root_->scene_ = this;
    root_->rect().anchorMin = {0, 0};
    root_->rect().anchorMax = {1, 1};
    root_->rect().size = {0, 0};
}

Scene::~Scene() { teardown(); }

// Calls fn on g itself without testing its active flag; with activeOnly, an inactive child is
// skipped with its whole subtree.
static void forEachPreOrder(GameObject& g, bool activeOnly, const std::function<void(GameObject&)>& fn) {
    fn(g);
    // Index loop: a hook may add children while we walk.
    for (size_t i = 0; i < g.childCount(); ++i) {
        GameObject* c = g.child(i);
        if (activeOnly && !c->activeSelf()) continue;
        forEachPreOrder(*c, activeOnly, fn);
    }
}

GameObject* Scene::findActive(const std::string& name) const {
    GameObject* found = nullptr;
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        // Testing `found` here ends the loops on every level once a match is made deeper down.
        for (size_t i = 0; i < g.childCount() && !found; ++i) {
            GameObject* c = g.child(i);
            if (!c->activeSelf() || c->isDestroyed()) continue;
            if (c->name() == name) {
                found = c;
                return;
            }
            walk(*c);
        }
    };
    walk(*root_);
    return found;
}

GameObject* Scene::findPath(const std::string& path) const { return root_->find(path); }

std::vector<GameObject*> Scene::findWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    forEachPreOrder(*root_, false, [&](GameObject& g) {
        // Destroyed objects stay in the tree until the flush, so they are filtered here. Inactive
        // ones are included.
        if (&g != root_.get() && !g.isDestroyed() && g.tag() == tag) out.push_back(&g);
    });
    return out;
}

void Scene::enableComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        // Set before the call, so awake cannot run twice if it leads back here.
        c.awoken_ = true;
        c.awake();
    }
    // Tested after awake, which may have disabled or destroyed the component or deactivated its
    // owner. A disabled component is still awoken, but gets onEnable only once enabled.
    if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.owner_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.onEnable();
    }
}

void Scene::disableComponent(Component& c, bool killTasks) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    // Outside the test above, so sequences end even on a component that never got onEnable.
    if (killTasks) c.stopAllCoroutines();
}

void Scene::activateTree(GameObject& top) {
    if (!top.activeInHierarchy()) return;
    forEachPreOrder(top, true, [&](GameObject& g) {
        // Index loop: awake may add components.
        for (size_t i = 0; i < g.components_.size(); ++i) {
            // An awake or onEnable may deactivate this object; its remaining components then stay
            // untouched. The return leaves only this object, not the walk.
            if (!g.activeInHierarchy()) return;
            enableComponent(*g.components_[i]);
        }
    });
}

void Scene::deactivateTree(GameObject& top) {
    forEachPreOrder(top, true, [&](GameObject& g) {
        for (size_t i = 0; i < g.components_.size(); ++i) disableComponent(*g.components_[i], true);
    });
}

std::vector<Component*> Scene::liveComponents() const {
    // Both versions start at 0, so without liveValid_ a new scene could take its empty list for a
    // current one. The counter is shared by all scenes, so a change in another one also causes a
    // rebuild.
    if (liveVersion_ == treeVersion && liveValid_) return live_;
    live_.clear();
    forEachPreOrder(*root_, true, [&](GameObject& g) {
        if (g.isDestroyed()) return;
        for (auto& c : g.components_)
            if (c->enabled_ && !c->destroyed_) live_.push_back(c.get());
    });
    liveVersion_ = treeVersion, liveValid_ = true;
    return live_;
}

void markTreeDestroyed(GameObject& g) {
    g.destroyed_ = true;
    treeChanged();
}

void Scene::destroy(GameObject* go) {
    if (!go || go->destroyed_ || go == root_.get()) return;
    // Gone at once for every handle and lookup; torn down at the end of the frame.
    forEachPreOrder(*go, false, [](GameObject& o) {
        markTreeDestroyed(o);
        o.markDestroyed();
        for (auto& c : o.components()) {
            c->destroyed_ = true;
            c->markDestroyed();
            c->stopAllCoroutines();  // a destroyed object's sequences never resume (and drop their requests)
        }
    });
    // The raw pointer holds until the flush because the tree still owns the object.
    pendingRaw_.push_back(go);
}

void Scene::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    c->destroyed_ = true;
    treeChanged();
    c->markDestroyed();
    c->stopAllCoroutines();
    pendingComponents_.push_back(c);
}

void Scene::destroyNow(GameObject* go) {
    std::vector<GameObject*> objs;
    forEachPreOrder(*go, false, [&](GameObject& o) { objs.push_back(&o); });
    // Every onDisable in the subtree runs before the first onDestroy, and nothing is freed until
    // both passes are done.
    for (auto* o : objs)
        for (auto& c : o->components_) disableComponent(*c, true);
    for (auto* o : objs)
        for (auto& c : o->components_) c->onDestroy();
    if (GameObject* p = go->parent()) p->detachChild(go).reset();
}

void Scene::flushDestroyed() {
    // Hooks may destroy more things. Those land in the emptied member lists and are handled in
    // another round, so the loop ends only when a round adds nothing.
    while (!pendingRaw_.empty() || !pendingComponents_.empty()) {
        treeChanged();
        auto objs = std::move(pendingRaw_);
        auto comps = std::move(pendingComponents_);
        pendingRaw_.clear();
        pendingComponents_.clear();
        std::unordered_set<GameObject*> set(objs.begin(), objs.end());
        // Components whose object dies too go with the object.
        for (Component* c : comps) {
            bool objectDies = false;
            for (GameObject* g = c->owner_; g; g = g->parent())
                if (set.count(g)) objectDies = true;
            if (objectDies) continue;
            disableComponent(*c, true);
            c->onDestroy();
            auto& list = c->owner_->components_;
            std::erase_if(list, [&](auto& p) { return p.get() == c; });
        }
        for (GameObject* go : objs) {
            bool ancestorDies = false;
            for (GameObject* g = go->parent(); g; g = g->parent())
                if (set.count(g)) ancestorDies = true;
            // If Button was destroyed before its parent Panel, both are queued. Button is skipped
            // here, and destroyNow(Panel) runs its hooks and frees it, so they run once.
            if (!ancestorDies) destroyNow(go);
        }
    }
}

void Scene::teardown() {
    if (!root_) return;
    // Queued objects go first, so the passes below don't run their onDestroy again.
    flushDestroyed();
    std::vector<GameObject*> objs;
    forEachPreOrder(*root_, false, [&](GameObject& o) { objs.push_back(&o); });
    for (auto* o : objs)
        for (auto& c : o->components_) disableComponent(*c, true);
    for (auto* o : objs)
        for (auto& c : o->components_)
            if (!c->destroyed_) {
                // Set before the hook, so a destroy of this component from inside it is ignored.
                c->destroyed_ = true;
                c->onDestroy();
            }
    root_.reset();
}

}  // namespace engine
