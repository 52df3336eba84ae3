#pragma once
#include <deque>
#include <optional>
#include <set>
#include <string>

namespace engine {

// Escape is the back key; 1/2 and Left/Right are the keyboard's way to the two answers.
enum class Key { Escape, Digit1, Digit2, Left, Right };
// "Escape", "1", "2", "Left", "Right".
std::optional<Key> keyFromName(const std::string& name);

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
    // The app left sight this frame: its window lost the focus it had, was minimised or hidden, or
    // the app went to the background (a phone, a browser tab).
    bool backgrounded() const { return backgrounded_; }
    void injectBackground() { pendingBackground_ = true; }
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
    bool backgrounded_ = false, pendingBackground_ = false;
    bool hadFocus_ = false;  // a window that never had the focus does not lose it
};

}  // namespace engine
