/*
 * Puts a control at an offset from its laid-out position whenever it is enabled and, after a
 * delay, eases it back with smoothDamp() in fixed steps. awake() has to record startPos before
 * onEnable() moves the control, since both the offset and the target are measured from it.
 */
#include "shell/Appear.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Time.h"

namespace {
Vec3 localPosition(const engine::GameObject& g) { return {g.rect().pos.x, g.rect().pos.y, g.rect().z}; }
void setLocalPosition(engine::GameObject& g, const Vec3& p) {
    g.rect().pos = {p.x, p.y};
    g.rect().z = p.z;
}
}  // namespace

void Appear::awake() { startPos = localPosition(gameObject()); }

void Appear::onEnable() {
    setLocalPosition(gameObject(), {startPos.x + distance.x, startPos.y + distance.y, startPos.z + distance.z});
    startCoroutine(startMoving());
}

engine::Task Appear::startMoving() {
    co_await engine::wait(delay);
    move = true;
}

void Appear::fixedUpdate() {
    if (!move) return;
    const float step = float(context().time().fixedDeltaTime);
    setLocalPosition(gameObject(), smoothDamp(localPosition(gameObject()), startPos, velocity, smoothTime,
                                              std::numeric_limits<float>::infinity(), step));
}

namespace engine {
// Lets a layout give the distance field as an array. The specialization must stand before the
// registration below, which uses it.
template <>
struct FieldTraits<Vec3> {
    static void read(Vec3& out, const json& j, LoadContext& ctx) {
        if (!j.is_array() || (j.size() != 2 && j.size() != 3)) ctx.fail("expected [x, y] or [x, y, z]");
        for (auto& e : j)
            if (!e.is_number()) ctx.fail("expected numbers");
        // Two numbers leave z at 0: [10, 20] becomes {10, 20, 0}.
        out = {layoutFloat(j[0], ctx), layoutFloat(j[1], ctx), j.size() == 3 ? layoutFloat(j[2], ctx) : 0.f};
    }
    static void copy(const Vec3& s, Vec3& d, const CloneMap&) { d = s; }
};
}  // namespace engine

LUMETTO_COMPONENT(Appear) {
    f.field("distance", &Appear::distance).field("delay", &Appear::delay).field("smoothTime", &Appear::smoothTime);
}
