#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/GameContext.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

// A single-instance service component: the one active T of the scene, made on first use when there is
// none. T names itself with a static `singletonName` (its registered component name).
template <class T>
class Singleton : public engine::Component {
public:
    static T* mInstance() {
        if (T* held = held_.get()) return held;
        auto& eng = GameContext::get();
        engine::Scene* scene = eng.scene();
        if (!scene) return nullptr;
        std::vector<T*> found = scene->activeComponents<T>();
        if (found.size() == 1) {
            held_.reset(found[0]);
            return found[0];
        }
        if (found.size() > 1) {
            engine::log::error(std::string("You have more than one ") + T::singletonName +
                               " in the scene. You only need 1, it's a singleton!");
            for (T* t : found) eng.destroy(&t->gameObject());
        }
        auto object = std::make_unique<engine::GameObject>(T::singletonName);
        engine::GameObject* raw = scene->root().addChild(std::move(object));
        auto component = engine::ComponentRegistry::instance().create(T::singletonName);
        T* made = static_cast<T*>(raw->attach(std::move(component), T::singletonName));
        held_.reset(made);
        return made;
    }
    static void mInstance(T* value) { held_.reset(value); }

private:
    static inline engine::Ref<T> held_;
};
