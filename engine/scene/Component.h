#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Types.h"
#include "engine/scene/Ref.h"
#include "engine/timing/Task.h"

namespace engine {

class GameObject;
class SceneContext;
struct PointerEvent {
    float x = 0, y = 0;  // reference pixels
};

// A behaviour attached to a GameObject. The engine calls the hooks; an override never calls its base.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    // What this component may use of the world around it, as its scene hands it.
    SceneContext& context() const;
    const std::string& typeName() const { return typeName_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Starts a timed sequence owned by this component; it runs at once up to its first wait and ends
    // when the component is destroyed, disabled or its object deactivated.
    void startCoroutine(Task task);
    void stopAllCoroutines();

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Pointer press and release on the object's rectangle.
    virtual bool handlesPointer() const { return false; }
    // Whether hit testing stops at this object: a pointer handler does, and so can a plain image that
    // covers what lies under it.
    virtual bool takesPointer() const { return handlesPointer(); }
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&, bool inside) {}

    // Drawing, in hierarchy order.
    virtual void draw(class Renderer&, const RectF&) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class ComponentRegistry;
    GameObject* owner_ = nullptr;
    std::string typeName_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
    bool destroyed_ = false;
    std::vector<TaskHandle> tasks_;
};

}  // namespace engine
