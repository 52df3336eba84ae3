/*
 * Checks that a completion given to a game services client runs on the frame after the call,
 * whether the call came from a test, a button press, a frame hook or another completion. The
 * engine's services own the recording client, while the fixture keeps a plain pointer to set its
 * outcomes and read its calls. Timing tests note the frame number at the call and again in the
 * completion, and compare the two. Nothing completes until frames are run.
 */
#include "engine/platform/GameServices.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/Button.h"
#include "support/EngineFixture.h"

using engine::RecordingGameServices;

namespace {

class GameServicesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Owned by the engine's services, polled by its frame.
        auto f = std::make_unique<RecordingGameServices>();
        // Taken before the move, which leaves f null.
        fake = f.get();
        eng->services().setGameServices(std::move(f));
    }
    uint64_t frame() const { return eng->time().frameCount; }
    // Valid only while the engine's services hold this client; a test that rebuilds the engine
    // must set it again.
    RecordingGameServices* fake = nullptr;
};

TEST_F(GameServicesTest, ACompletionRunsOnTheFrameAfterTheCallAndNotBefore) {
    frames(3);
    // Set directly, so no sign-in completion is pending and the score report can succeed.
    fake->activated = fake->signedIn = true;
    const uint64_t called = frame();
    uint64_t doneAt = 0;
    bool result = false;
    fake->reportScore(42, "board", [&](bool ok) {
        doneAt = frame();
        result = ok;
    });
    // Zero means not yet run: the completion must not fire inside the call itself.
    EXPECT_EQ(doneAt, 0u);
    frames(1);
    EXPECT_EQ(doneAt, called + 1);
    EXPECT_TRUE(result);
}

TEST_F(GameServicesTest, ACallFromAPressStillWaitsForTheNextFrame) {
    // Presses are delivered before the frame hooks: the poll of the same frame must not answer them.
    load(R"({"objects": [{"name": "B", "rect": {"size": [400, 200]},
      "components": [{"type": "Image"}, {"type": "Button"}]}]})");
    uint64_t calledAt = 0, doneAt = 0;
    find("B")->getComponent<engine::Button>()->onClick.addListener([&] {
        calledAt = frame();
        fake->signIn([&](bool) { doneAt = frame(); });
    });
    eng->input().injectTap(540, 960);
    // The exact number is unimportant as long as the tap is delivered and answered, since only the
    // distance between the two frames is checked.
    frames(4);
    ASSERT_NE(calledAt, 0u);
    EXPECT_EQ(doneAt, calledAt + 1);
}

// Wherever the client is put in - with the services before the engine starts, or in the slot after
// frames ran - it counts the engine's frames: a call made during a frame completes on the next one.
TEST_F(GameServicesTest, AClientPutInBeforeTheStartOrMidRunCountsTheEnginesFrames) {
    for (const bool beforeStart : {true, false}) {
        SCOPED_TRACE(beforeStart ? "before the start" : "mid-run");
        // Destroys the old engine together with the client that fake points to, so fake is
        // replaced before its next use.
        eng.reset();
        auto f = std::make_unique<RecordingGameServices>();
        fake = f.get();
        engine::EngineConfig cfg;
        cfg.services = std::make_unique<engine::Services>();
        if (beforeStart) cfg.services->setGameServices(std::move(f));
        eng = std::make_unique<engine::Engine>(std::move(cfg));
        frames(3);
        // By now the engine has counted three frames, so a client counting from its own zero would
        // disagree with it.
        if (!beforeStart) eng->services().setGameServices(std::move(f));
        frames(2);
        uint64_t calledAt = 0, doneAt = 0;
        engine::FrameHook hook = eng->addFrameHook([&] {
            // The hook runs again on later frames; only its first run may make the call, or
            // calledAt would move.
            if (calledAt) return;
            calledAt = frame();
            fake->signIn([&](bool) { doneAt = frame(); });
        });
        frames(3);
        ASSERT_NE(calledAt, 0u);
        EXPECT_EQ(doneAt, calledAt + 1);
    }
}

TEST_F(GameServicesTest, CallsMadeFromACompletionWaitForTheFollowingFrame) {
    std::vector<uint64_t> done;
    fake->signIn([&](bool) {
        done.push_back(frame());
        // A call without a completion, made while completions are being delivered, must not
        // disturb the one queued after it.
        fake->showAchievements();
        fake->reportProgress("a", 100, [&](bool) { done.push_back(frame()); });
    });
    frames(3);
    // Two results after three frames show that each completion ran exactly once.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1], done[0] + 1);
}

TEST_F(GameServicesTest, AThrowingCompletionDoesNotStopTheOthers) {
    expectError("game services: a completion failed: boom");
    bool second = false;
    // Queued ahead of the other, so the second runs only if delivery goes on past the exception.
    fake->signIn([](bool) { throw std::runtime_error("boom"); });
    fake->signIn([&](bool) { second = true; });
    EXPECT_NO_THROW(frames(1));
    EXPECT_TRUE(second);
}

TEST_F(GameServicesTest, TheFakeRecordsEveryCallAsALineAndReportsFailWhileSignedOut) {
    std::vector<bool> outcomes;
    auto keep = [&](bool ok) { outcomes.push_back(ok); };
    fake->activate();
    fake->setDebugLogging(false);
    fake->reportProgress("CgkIx", 100, keep);
    fake->reportProgress("CgkIy", 12.5, keep);
    // The score is passed first but recorded after the board: "reportScore CgkIlb -7". Lines are
    // added at the call, before any frame runs.
    fake->reportScore(-7, "CgkIlb", keep);
    fake->incrementAchievement("CgkIz", 3, keep);
    fake->showLeaderboards();
    fake->showLeaderboard("CgkIlb");
    fake->showAchievements();
    EXPECT_EQ(fake->calls,
              (std::vector<std::string>{"activate", "debugLogging off", "reportProgress CgkIx 100",
                                        "reportProgress CgkIy 12.5", "reportScore CgkIlb -7", "increment CgkIz 3",
                                        "showLeaderboards", "showLeaderboard CgkIlb", "showAchievements"}));
    frames(1);
    // Four of the calls took keep, and each gets false because activating does not sign in.
    EXPECT_EQ(outcomes, (std::vector<bool>(4, false)));
}

TEST_F(GameServicesTest, TheFakeSignsInWithTheOutcomeItWasGiven) {
    // Success comes last, so the two failing outcomes are checked while no earlier sign-in has
    // succeeded.
    for (auto outcome : {RecordingGameServices::SignInOutcome::Failure, RecordingGameServices::SignInOutcome::Cancel,
                         RecordingGameServices::SignInOutcome::Success}) {
        fake->signInOutcome = outcome;
        int calls = 0;
        bool ok = false;
        fake->signIn([&](bool r) {
            ++calls;
            ok = r;
        });
        // One frame is enough to complete; the second would expose a completion that runs twice.
        frames(2);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(ok, outcome == RecordingGameServices::SignInOutcome::Success);
        EXPECT_EQ(fake->isSignedIn(), ok);
    }
}

}  // namespace
