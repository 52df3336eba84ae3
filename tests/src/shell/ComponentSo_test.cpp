/*
 * Presses the sound switch and checks that the stored setting, the button's image and the playing
 * of clips agree. The setting in the store is what links them: a press writes it, isSound reads
 * it, and Play depends on it.
 */
#include "shell/ComponentSo.h"

#include <gtest/gtest.h>

#include "engine/io/SettingsStore.h"
#include "support/EngineFixture.h"

namespace {

// The layout's own sprite differs from both switch images, so finding "on.svg" or "off.svg" proves
// that the component set it.
const char* kSwitch = R"({"objects": [{"name": "Sound", "components": [
  {"type": "Image", "sprite": "layout.svg"}, {"type": "Button"},
  {"type": "ComponentSo", "soOn": "on.svg", "soOff": "off.svg"}, {"type": "AudioSource"}]}]})";

class ComponentSoTest : public EngineFixture {
protected:
    void start() {
        load(kSwitch);
        frames(1);
    }
    std::string image() { return comp<engine::Image>("Sound")->sprite; }
    void press() { comp<engine::Button>("Sound")->click(); }
};

TEST_F(ComponentSoTest, SoundIsOnInANewInstallationAndEachPressFlipsTheStoreAndTheImage) {
    EXPECT_TRUE(ComponentSo::isSound());
    start();
    EXPECT_EQ(image(), "on.svg");
    press();
    EXPECT_EQ(prefs().getInt("ComponentSoss", -1), 0);
    EXPECT_FALSE(ComponentSo::isSound());
    EXPECT_EQ(image(), "off.svg");
    press();
    EXPECT_EQ(prefs().getInt("ComponentSoss", -1), 1);
    EXPECT_EQ(image(), "on.svg");
}

TEST_F(ComponentSoTest, AStoredValueOtherThanOneIsOffAndThePressTurnsSoundOn) {
    // A stored 1 means on. The 2 reads as off, so the press goes to on and writes 1.
    prefs().setInt("ComponentSoss", 2);
    EXPECT_FALSE(ComponentSo::isSound());
    start();
    EXPECT_EQ(image(), "off.svg");
    press();
    EXPECT_EQ(prefs().getInt("ComponentSoss", -1), 1);
    EXPECT_EQ(image(), "on.svg");
}

TEST_F(ComponentSoTest, PlayPlaysTheClipOnlyWhileSoundIsOn) {
    start();
    auto* source = comp<engine::AudioSource>("Sound");
    // A known clip is put in first, so the check can tell that Play with sound off leaves the
    // source's clip unchanged as well as staying silent.
    source->setClip({"assets/sounds/before.wav"});
    ComponentSo::saveSound(false);
    ComponentSo::Play(source, {"assets/sounds/correct.wav"});
    EXPECT_EQ(source->clip.name, "assets/sounds/before.wav");
    EXPECT_TRUE(eng->audio().played.empty());
    ComponentSo::saveSound(true);
    ComponentSo::Play(source, {"assets/sounds/correct.wav"});
    EXPECT_EQ(source->clip.name, "assets/sounds/correct.wav");
    EXPECT_EQ(eng->audio().played, std::vector<std::string>{"assets/sounds/correct.wav"});
}

}  // namespace
