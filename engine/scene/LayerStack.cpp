/*
 * Keeps open layers in opening order in one vector whose back is the topmost, and sweeps out
 * entries with destroyed owners before each query or change, so a dead owner's layer is not
 * counted or closed.
 */
#include "engine/scene/LayerStack.h"

#include <utility>

#include "engine/scene/Component.h"

namespace engine {

void LayerStack::dropDestroyed() {
    std::erase_if(layers_, [](const Layer& l) { return !l.owner; });
}

void LayerStack::open(Component& owner, std::function<void()> close) {
    // Removing the owner's old entry first keeps at most one layer per owner; reopening also
    // replaces its close callback.
    closed(owner);
    layers_.push_back({Ref<Component>(&owner), std::move(close)});
}

void LayerStack::closed(const Component& owner) {
    dropDestroyed();
    std::erase_if(layers_, [&](const Layer& l) { return l.owner.get() == &owner; });
}

bool LayerStack::closeTop() {
    dropDestroyed();
    if (layers_.empty()) return false;
    // Off the stack before it closes, so a close that reopens something lands on top.
    Layer top = std::move(layers_.back());
    layers_.pop_back();
    if (top.close) top.close();
    return true;
}

Component* LayerStack::top() {
    dropDestroyed();
    return layers_.empty() ? nullptr : layers_.back().owner.get();
}

size_t LayerStack::size() {
    dropDestroyed();
    return layers_.size();
}

}  // namespace engine
