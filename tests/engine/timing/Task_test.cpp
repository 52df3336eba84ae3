/*
 * Starts coroutine sequences on components and checks the exact frame at which each step goes on,
 * and that a sequence ends with the object or component that owns it. The sequences note a step
 * name and the current frame number; the tests advance the engine by whole frames of 1/60 s and
 * compare the notes. Sequences that await other sequences are covered too, including how an
 * exception travels outwards. The last test needs no engine and drives two schedulers by hand.
 */
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Sequencer : public Component {
public:
    std::vector<std::pair<std::string, uint64_t>> marks;  // step, frame
    // The part before the first wait runs inside startCoroutine(), so "begin" carries the frame
    // already reached rather than the next one.
    Task steps() {
        marks.emplace_back("begin", context().time().frameCount);
        co_await wait(0.3);
        marks.emplace_back("after 0.3", context().time().frameCount);
        co_await nextFrame();
        marks.emplace_back("next", context().time().frameCount);
        co_await wait(1.0);
        marks.emplace_back("after 1", context().time().frameCount);
    }
};
LUMETTO_COMPONENT(Sequencer) {}

// A sequence whose first steps end its own object, then would go on.
class SelfEnder : public Component {
public:
    // Picks how the sequence ends its owner: true destroys the component, false deactivates the
    // object.
    bool destroy = false;
    int after = 0;
    Task run() {
        if (destroy)
            context().destroy(this);
        else
            gameObject().setActive(false);
        // By now the owner is already gone or inactive, while the sequence is still in its first
        // run. The scheduler must drop it at this wait instead of queueing it.
        co_await nextFrame();
        ++after;
    }
};
LUMETTO_COMPONENT(SelfEnder) {}

class TaskTest : public EngineFixture {
protected:
    Sequencer* seq() { return comp<Sequencer>("S"); }
    void SetUp() override {
        EngineFixture::SetUp();
        load(R"({"objects": [{"name": "S", "components": [{"type": "Sequencer"}]}]})");
        // Gets the first frame over with, so that the expected frame numbers below count from 1.
        frames(1);  // frame 1, clock 1/60
    }
};

TEST_F(TaskTest, ResumesOnTheFirstFrameAtOrAfterEachWait) {
    seq()->startCoroutine(seq()->steps());
    frames(120);
    // Started at frame 1 (t = 1/60); 0.3 s later is frame 19 exactly (18 frames of 1/60).
    ASSERT_EQ(seq()->marks.size(), 4u);
    EXPECT_EQ(seq()->marks[0], (std::pair<std::string, uint64_t>{"begin", 1}));
    EXPECT_EQ(seq()->marks[1].second, 19u);
    EXPECT_EQ(seq()->marks[2].second, 20u);
    // 1.0 s is 60 frames, counted from the resume at frame 20 and not from the start of the
    // sequence.
    EXPECT_EQ(seq()->marks[3].second, 80u);
}

TEST_F(TaskTest, EndsWhenItsObjectIsDeactivatedOrItsComponentDestroyed) {
    seq()->startCoroutine(seq()->steps());
    frames(5);
    // Off and on again with no frame between: the sequence must end at the deactivation itself. A
    // check made once per frame would miss it, and the later marks would appear.
    find("S")->setActive(false);
    find("S")->setActive(true);
    frames(100);
    // Just "begin": five frames had passed of the 18 that the first wait needs.
    EXPECT_EQ(seq()->marks.size(), 1u);

    seq()->startCoroutine(seq()->steps());
    Ref<Sequencer> keep(seq());
    // This time the component goes and its object stays; that must empty the scheduler as well.
    eng->destroy(seq());
    frames(100);
    EXPECT_EQ(eng->scheduler().pending(), 0u);
}

TEST_F(TaskTest, ASequenceThatEndsItsOwnObjectBeforeItsFirstWaitNeverResumes) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        load(R"({"objects": [{"name": "E", "components": [{"type": "SelfEnder"}]}]})");
        frames(1);
        SelfEnder* e = comp<SelfEnder>("E");
        ASSERT_NE(e, nullptr);
        Ref<SelfEnder> keep(e);
        e->destroy = destroy;
        e->startCoroutine(e->run());
        frames(1);
        // The reference reads empty once the component is destroyed, so the counter is looked at
        // only in the deactivated case.
        if (keep) {
            EXPECT_EQ(keep->after, 0);
        }
        EXPECT_EQ(eng->scheduler().pending(), 0u);
        if (!destroy) {
            // Reactivating the object must not bring the ended sequence back.
            find("E")->setActive(true);
            frames(2);
            EXPECT_EQ(comp<SelfEnder>("E")->after, 0);
        }
    }
}

TEST_F(TaskTest, SeveralSequencesRunSideBySideAndADisabledComponentKeepsThem) {
    seq()->startCoroutine(seq()->steps());
    frames(10);
    seq()->startCoroutine(seq()->steps());
    // Disabling the component differs from deactivating its object: both sequences go on and leave
    // four marks each. The second starts ten frames later and needs 79 frames, well within the
    // 120.
    seq()->setEnabled(false);
    frames(120);
    EXPECT_EQ(seq()->marks.size(), 8u);
}

TEST_F(TaskTest, WaitsFollowTheScaledGameClock) {
    eng->time().timeScale = 0.5;
    seq()->startCoroutine(seq()->steps());
    frames(35);
    EXPECT_EQ(seq()->marks.size(), 1u);  // 0.3 s of game time needs 36 frames at half speed
    frames(1);
    EXPECT_EQ(seq()->marks.size(), 2u);
}

}  // namespace

namespace {

// Sequences made of sequences.
class Composer : public Component {
public:
    std::vector<std::pair<std::string, uint64_t>> marks;
    // The name is taken by value so that the coroutine keeps its own copy across the wait; a
    // reference parameter would be kept as a mere reference.
    Task step(std::string name, double seconds) {
        co_await wait(seconds);
        marks.emplace_back(name, context().time().frameCount);
    }
    // Throws after a wait, so the exception arises when the scheduler resumes the inner sequence
    // and has to be carried to the one awaiting it.
    Task failing() {
        co_await nextFrame();
        throw std::runtime_error("broken card");
    }
    // Awaits one inner sequence after another, so their waits add up. The first failure is caught
    // here like any exception, and the sequence goes on.
    Task whole() {
        co_await step("a", 0.1);
        co_await step("b", 0.2);
        try {
            co_await failing();
        } catch (const std::exception& e) {
            marks.emplace_back(std::string("caught ") + e.what(), context().time().frameCount);
        }
        co_await failing();  // escapes: the whole sequence ends here
        marks.emplace_back("after", 0);
    }
};
LUMETTO_COMPONENT(Composer) {}

class ComposedTaskTest : public EngineFixture {
protected:
    Composer* composer() { return comp<Composer>("Panel/C"); }
    void SetUp() override {
        EngineFixture::SetUp();
        load(R"({"objects": [{"name": "Panel", "children": [{"name": "C", "components": [{"type": "Composer"}]}]}]})");
        frames(1);
    }
};

TEST_F(ComposedTaskTest, AnAwaitedSequenceRunsItsWaitsInTurnAndPassesOnWhatEscapesIt) {
    // An exception that leaves the outermost sequence becomes a logged error naming the component
    // type and the object path; it does not come out of frames().
    expectError("timed sequence of Composer on 'Panel/C' failed: broken card");
    composer()->startCoroutine(composer()->whole());
    frames(60);
    // From frame 1: 0.1 s is 6 frames, 0.2 s 12 more, then one frame per failing step.
    using Mark = std::pair<std::string, uint64_t>;
    EXPECT_EQ(composer()->marks, (std::vector<Mark>{{"a", 7}, {"b", 19}, {"caught broken card", 20}}));
    EXPECT_EQ(eng->scheduler().pending(), 0u);
}

TEST_F(ComposedTaskTest, EndingTheOuterSequenceEndsTheOneItAwaits) {
    composer()->startCoroutine(composer()->whole());
    frames(3);  // inside step "a"
    eng->destroy(find("Panel"));
    // Checked before any frame: destroying the parent object drops the outer sequence and the
    // inner one it was waiting for.
    EXPECT_EQ(eng->scheduler().pending(), 0u);
    // Enough frames to pass the point where the second failure would have been logged, had the
    // sequence lived on.
    frames(30);
    EXPECT_TRUE(logLines(log::Level::Error).empty());
}

// A wait made before it is awaited (kept, or made by other code) starts when the sequence awaits it,
// on the clock of the scheduler running that sequence - not on whichever scheduler was made last.
Task awaitKept(detail::SuspendWith w, bool& resumed) {
    co_await w;
    resumed = true;
}

TEST(SchedulerClock, AWaitCountsOnTheClockOfTheSequenceAwaitingIt) {
    Scheduler running, later;  // `later` was made last: it is not the one running the sequence
    // The wait begins at 100.0 on this clock, so it is due at 101.0. Counted on the other clock,
    // which stands at 0, it would be due at 1.0 and would already resume in the step at 100.5.
    running.setClock(toTicks(100.0), 100);
    later.setClock(0, 0);
    bool resumed = false;
    running.start(awaitKept(wait(1.0), resumed));
    running.setClock(toTicks(100.5), 101);
    running.step();
    EXPECT_FALSE(resumed) << "half the wait has passed on its own clock";
    running.setClock(toTicks(101.0), 102);
    running.step();
    EXPECT_TRUE(resumed);
}

}  // namespace
