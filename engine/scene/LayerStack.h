#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class Component;

// What the back key closes: the scene's open dialogs, overlays and menus, the last opened on top.
// A layer's owner says when it opens and when it has closed (by back or any other way); back asks
// the topmost to close.
class LayerStack {
public:
    // `owner` has opened its layer; back shuts it with `close`. Opening an open layer brings it to the top.
    void open(Component& owner, std::function<void()> close);
    // `owner`'s layer has closed; nothing happens if it was not open.
    void closed(const Component& owner);
    // Closes the topmost open layer; false when none is open.
    bool closeTop();

    Component* top();
    size_t size();

private:
    struct Layer {
        Ref<Component> owner;
        std::function<void()> close;
    };
    // A destroyed owner's layer is gone at once, though its object goes at the end of the frame.
    void dropDestroyed();
    std::vector<Layer> layers_;
};

}  // namespace engine
