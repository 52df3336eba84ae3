#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class Component;
struct MethodDef;

// A press listener list: calls bound in the layout (component, method, argument) and listeners added in code.
class Event {
public:
    struct Call {
        Ref<Component> target;
        const MethodDef* method = nullptr;
        nlohmann::json arg;
    };
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    void invoke();
    std::vector<Call>& calls() { return calls_; }
    const std::vector<Call>& calls() const { return calls_; }

private:
    std::vector<Call> calls_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
