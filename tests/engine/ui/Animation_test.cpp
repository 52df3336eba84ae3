/*
 * Checks how a keyframe track is sampled, then how a playing animation applies its tracks to an
 * object with an image and a text. The values in the layout are the rest values: the scale track
 * multiplies the rest scale, and the x and y tracks are added to the rest position. Stopping puts
 * the rest values back, while running to the end keeps the last keys.
 */
#include "engine/ui/Animation.h"

#include <gtest/gtest.h>

#include "engine/ui/Graphics.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

TEST(AnimTrack, SamplesBetweenKeysAndHoldsTheEnds) {
    // Keys are time and value pairs. Between keys the value is linear: 0.25 is half way from 0 to
    // 10, giving 5, and 0.75 is half way from 10 to -10, giving 0. Times outside the keys take the
    // nearest end.
    AnimTrack t{"x", {{0.f, 0.f}, {0.5f, 10.f}, {1.f, -10.f}}};
    struct Case {
        float at, value;
    };
    for (const Case& c :
         {Case{-1, 0}, Case{0, 0}, Case{0.25f, 5}, Case{0.5f, 10}, Case{0.75f, 0}, Case{1, -10}, Case{3, -10}})
        EXPECT_FLOAT_EQ(t.sample(c.at), c.value) << c.at;
    EXPECT_FLOAT_EQ((AnimTrack{"x", {{0.2f, 4.f}, {0.2f, 8.f}}}).sample(0.2f), 4.f);  // two keys at one time
    // A track without keys gives 0 instead of reading a key that is not there.
    EXPECT_FLOAT_EQ((AnimTrack{"x", {}}).sample(0.5f), 0.f);
}

class AnimationTest : public EngineFixture {
protected:
    Animation* anim() { return comp<Animation>("A"); }
    // The rest position and scale are neither 0 nor 1, so an animation that ignored them would
    // show. The image is white and the text black, to tell which of the two a colour track
    // reached.
    void make(bool loop) {
        load(std::string(R"({"objects": [{"name": "A", "rect": {"pos": [100, 200], "size": [50, 50], "scale": [2, 2]},
          "components": [{"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Text", "text": "x", "color": [0, 0, 0, 1]},
            {"type": "Animation", "duration": 1, "loop": )") +
             (loop ? "true" : "false") + R"(, "tracks": [
              {"property": "scale", "keys": [[0, 1], [1, 2]]}, {"property": "x", "keys": [[0, 0], [1, 60]]},
              {"property": "y", "keys": [[0, 0], [1, -30]]}, {"property": "alpha", "keys": [[0, 1], [1, 0]]},
              {"property": "r", "keys": [[0, 1], [1, 0]]}, {"property": "g", "keys": [[0, 1], [1, 0.5]]},
              {"property": "b", "keys": [[0, 1], [1, 0]]}]}]}]})");
    }
};

TEST_F(AnimationTest, EveryTrackMovesItsPropertyFromTheRestValues) {
    make(true);
    eng->runSeconds(0.5);  // half way: every track at the middle of its keys
    GameObject* a = find("A");
    EXPECT_NEAR(a->rect().scale.x, 2 * 1.5f, 1e-4);  // times the rest scale
    EXPECT_NEAR(a->rect().pos.x, 100 + 30, 1e-3);    // offsets from the rest position
    EXPECT_NEAR(a->rect().pos.y, 200 - 15, 1e-3);
    const Color img = comp<Image>("A")->color;
    EXPECT_NEAR(img.a, 0.5f, 1e-4);
    EXPECT_NEAR(img.r, 0.5f, 1e-4);
    EXPECT_NEAR(img.g, 0.75f, 1e-4);
    EXPECT_NEAR(img.b, 0.5f, 1e-4);
    // The alpha track fades the text as well as the image.
    EXPECT_NEAR(comp<Text>("A")->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(comp<Text>("A")->color.r, 0.f, 1e-6) << "colour tracks are the image's";
}

TEST_F(AnimationTest, ALoopStartsOverAndStoppingPutsTheRestValuesBack) {
    make(true);
    eng->runSeconds(1.25);
    EXPECT_TRUE(anim()->isPlaying());
    // 1.25 s is a quarter into the second pass: 60 * 0.25 = 15.
    EXPECT_NEAR(find("A")->rect().pos.x, 100 + 15, 1e-2);
    anim()->stop();
    // Compared exactly, since the rest values are to be put back as they were, not worked out
    // again from the tracks.
    EXPECT_EQ(find("A")->rect().pos.x, 100);
    EXPECT_EQ(find("A")->rect().pos.y, 200);
    EXPECT_EQ(find("A")->rect().scale.x, 2);
    EXPECT_EQ(comp<Image>("A")->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(comp<Text>("A")->color, (Color{0, 0, 0, 1}));
}

TEST_F(AnimationTest, WithoutALoopItEndsOnItsLastKeysAndKeepsThem) {
    make(false);
    eng->runSeconds(1.5);
    EXPECT_FALSE(anim()->isPlaying());
    // Half a second past the end the last keys still hold: 100 + 60 = 160 here, and 2 * 2 = 4 for
    // the scale.
    EXPECT_NEAR(find("A")->rect().pos.x, 160, 1e-4);
    EXPECT_NEAR(find("A")->rect().scale.x, 4, 1e-4);
    EXPECT_NEAR(comp<Image>("A")->color.a, 0, 1e-6);
    find("A")->setActive(false);  // a finished animation has nothing to put back
    EXPECT_NEAR(find("A")->rect().pos.x, 160, 1e-4);
}

}  // namespace
