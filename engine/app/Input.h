#pragma once
#include <deque>
#include <set>

namespace engine {

enum class Key { Escape };

struct PointerInput {
    bool down = false;
    float x = 0, y = 0;  // reference pixels
};

// Input of the current frame. The window feeds it from SDL events; autoplay and tests inject events.
class Input {
public:
    bool keyDown(Key k) const { return keysDown_.count(k) > 0; }
    void injectKey(Key k) { pendingKeys_.push_back(k); }
    void injectPointer(bool down, float x, float y) { pendingPointers_.push_back({down, x, y}); }
    // A press and a release at the same place, delivered in two frames.
    void injectTap(float x, float y) {
        injectPointer(true, x, y);
        injectPointer(false, x, y);
    }

private:
    friend class Engine;
    std::set<Key> keysDown_;
    std::deque<Key> pendingKeys_;
    std::deque<PointerInput> pendingPointers_;
};

}  // namespace engine
