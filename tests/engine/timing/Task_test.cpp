#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Sequencer : public Component {
public:
    std::vector<std::pair<std::string, uint64_t>> marks;  // step, frame
    Task steps() {
        marks.emplace_back("begin", engine().time().frameCount);
        co_await wait(0.3);
        marks.emplace_back("after 0.3", engine().time().frameCount);
        co_await nextFrame();
        marks.emplace_back("next", engine().time().frameCount);
        co_await wait(1.0);
        marks.emplace_back("after 1", engine().time().frameCount);
    }
};
LUMETTO_COMPONENT(Sequencer) {}

class TaskTest : public EngineFixture {
protected:
    Sequencer* seq() { return comp<Sequencer>("S"); }
    void SetUp() override {
        EngineFixture::SetUp();
        load(R"({"objects": [{"name": "S", "components": [{"type": "Sequencer"}]}]})");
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
    EXPECT_EQ(seq()->marks[3].second, 80u);
}

TEST_F(TaskTest, EndsWhenItsObjectIsDeactivatedOrItsComponentDestroyed) {
    seq()->startCoroutine(seq()->steps());
    frames(5);
    find("S")->setActive(false);
    find("S")->setActive(true);
    frames(100);
    EXPECT_EQ(seq()->marks.size(), 1u);

    seq()->startCoroutine(seq()->steps());
    Ref<Sequencer> keep(seq());
    eng->destroy(seq());
    frames(100);
    EXPECT_EQ(eng->scheduler().pending(), 0u);
}

TEST_F(TaskTest, SeveralSequencesRunSideBySideAndADisabledComponentKeepsThem) {
    seq()->startCoroutine(seq()->steps());
    frames(10);
    seq()->startCoroutine(seq()->steps());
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
