/*
 * Walks a scene's active objects in draw order and uses that same walk for drawing, hit testing
 * and lookup by path, so the object drawn last is also the one found on top. A press goes to the
 * hit object or its nearest ancestor that handles the pointer, and PointerDispatch remembers that
 * receiver so the matching release reaches it wherever the pointer has gone.
 */
#include "engine/ui/Dispatch.h"

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphics.h"

namespace engine {

namespace {

constexpr RectF kCanvas{0, 0, Scene::kWidth, Scene::kHeight};

// Active objects in draw order with their rectangles.
void walkDrawOrder(const Scene& scene, const std::function<void(GameObject&, const RectF&)>& fn) {
    // Visits a parent before its children, so children lie over it, and an inactive child hides
    // its whole subtree. Rectangles build on the parent's resolved one: a default 100 by 100
    // rectangle directly on the canvas starts at 490, 910.
    std::function<void(GameObject&, const RectF&)> walk = [&](GameObject& g, const RectF& parentRect) {
        const RectF r = g.rect().resolve(parentRect);
        fn(g, r);
        // Index loop: drawing never changes the tree, but a component's hook might.
        for (size_t i = 0; i < g.childCount(); ++i) {
            GameObject* ch = g.child(i);
            if (ch->activeSelf() && !ch->isDestroyed()) walk(*ch, r);
        }
    };
    for (GameObject* top : drawOrder(scene)) walk(*top, kCanvas);
}

bool handlesPointer(const GameObject& g) {
    for (auto& c : g.components())
        if (c->isActiveAndEnabled() && c->handlesPointer()) return true;
    return false;
}

}  // namespace

std::vector<GameObject*> drawOrder(const Scene& scene) {
    std::vector<GameObject*> roots;
    for (auto& ch : const_cast<Scene&>(scene).root().children())
        if (ch->activeSelf() && !ch->isDestroyed()) roots.push_back(ch.get());
    // Stability keeps hierarchy order among equal values, and an object without a Canvas counts as
    // 0. Orders 1, none, 0 become none, 0, 1.
    std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
        auto* ca = a->getComponent<Canvas>();
        auto* cb = b->getComponent<Canvas>();
        return (ca ? ca->sortingOrder : 0) < (cb ? cb->sortingOrder : 0);
    });
    return roots;
}

void drawScene(const Scene& scene, Renderer& renderer) {
    walkDrawOrder(scene, [&](GameObject& g, const RectF& r) {
        for (size_t i = 0; i < g.components().size(); ++i) {
            Component* c = g.components()[i].get();
            if (c->enabled() && !c->isDestroyed()) c->draw(renderer, r);
        }
    });
}

GameObject* hitTest(const Scene& scene, float x, float y) {
    GameObject* hit = nullptr;
    // Each match overwrites the one before, which leaves the topmost. Returning on a miss skips
    // this object only, so a child reaching outside its parent can still be hit.
    walkDrawOrder(scene, [&](GameObject& g, const RectF& r) {
        if (!r.contains(x, y)) return;
        for (auto& c : g.components())
            if (c->enabled() && !c->isDestroyed() && c->takesPointer()) hit = &g;
    });
    return hit;
}

GameObject* topmostActive(const Scene& scene, const std::string& pathSuffix) {
    GameObject* found = nullptr;
    walkDrawOrder(scene, [&](GameObject& g, const RectF&) {
        const std::string p = g.path();
        // The suffix has to begin at a path separator: "Panel/Ok" matches "Canvas/Panel/Ok" but
        // not "Canvas/SubPanel/Ok". The size test comes first to keep the index in range.
        const bool tail = p.size() > pathSuffix.size() && p[p.size() - pathSuffix.size() - 1] == '/' &&
                          p.compare(p.size() - pathSuffix.size(), std::string::npos, pathSuffix) == 0;
        if (p == pathSuffix || tail) found = &g;
    });
    return found;
}

void PointerDispatch::press(Scene& scene, float x, float y) {
    GameObject* g = hitTest(scene, x, y);
    while (g && !handlesPointer(*g)) g = g->parent();
    // Stored even when null, so a press on nothing replaces an older receiver and its release does
    // nothing.
    pressed_.reset(g);
    if (trace)
        log::info("input: press at " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " on " +
                  (g ? g->path() : std::string("nothing")));
    if (!g) return;
    const PointerEvent ev{x, y};
    // Tested each round before g is used, because a handler may destroy the object.
    Ref<Object> keep(g);
    for (size_t i = 0; keep && i < g->components().size(); ++i) {
        Component* c = g->components()[i].get();
        if (c->isActiveAndEnabled() && c->handlesPointer()) c->onPointerDown(ev);
    }
}

void PointerDispatch::release(float x, float y) {
    GameObject* g = pressed_ ? static_cast<GameObject*>(pressed_.get()) : nullptr;
    // Cleared before any handler runs, so one press gets at most one release.
    pressed_.reset();
    if (!g) return;
    const bool inside = g->worldRect().contains(x, y);
    const PointerEvent ev{x, y};
    Ref<Object> keep(g);
    // Handlers are called for a release outside too, with inside false, which lets a Button drop
    // its pressed state without clicking.
    for (size_t i = 0; keep && i < g->components().size(); ++i) {
        Component* c = g->components()[i].get();
        if (c->isActiveAndEnabled() && c->handlesPointer()) c->onPointerUp(ev, inside);
    }
}

}  // namespace engine
