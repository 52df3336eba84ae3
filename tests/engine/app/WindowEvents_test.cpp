#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Input.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The window's and the app's events that mean the player no longer sees the game.
class WindowEventsTest : public EngineFixture {
protected:
    // SDL's offscreen driver gives a real window, and its event queue, without a display.
    EngineConfig::Display display() const override { return EngineConfig::Display::Window; }
    static void push(uint32_t type, uint8_t windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }
    // The frames of the next few in which the app was reported out of sight.
    std::vector<int> backgroundedFrames(int n = 3) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            frames(1);
            if (eng->input().backgrounded()) out.push_back(i);
        }
        return out;
    }
};

TEST_F(WindowEventsTest, LosingTheFocusItHadMinimisingHidingAndGoingToTheBackgroundAreReportedOnce) {
    frames(2);  // whatever the window's creation sent
    ASSERT_TRUE(backgroundedFrames().empty());
    // A window that never had the focus does not lose it.
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(backgroundedFrames().empty());
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(backgroundedFrames().empty());
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(backgroundedFrames(), std::vector<int>{0});
    for (uint8_t ev : {uint8_t(SDL_WINDOWEVENT_MINIMIZED), uint8_t(SDL_WINDOWEVENT_HIDDEN)}) {
        push(SDL_WINDOWEVENT, ev);
        EXPECT_EQ(backgroundedFrames(), std::vector<int>{0}) << int(ev);
    }
    push(SDL_APP_WILLENTERBACKGROUND);
    EXPECT_EQ(backgroundedFrames(), std::vector<int>{0});
    // Coming back says nothing.
    for (uint8_t ev : {uint8_t(SDL_WINDOWEVENT_RESTORED), uint8_t(SDL_WINDOWEVENT_SHOWN)}) push(SDL_WINDOWEVENT, ev);
    EXPECT_TRUE(backgroundedFrames().empty());
}

}  // namespace
