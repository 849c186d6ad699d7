// The sound switch: the stored "Sound" value, the mixer's "Volume" and the two icons.
#include "Game/SoundManager.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// One install: its own data folder, a settings panel with the switch and its two icons.
struct Install {
    // `stored`: the "Sound" entry before the scene starts; nothing for a fresh install.
    explicit Install(std::optional<int> stored) {
        // The entry has to be in place before the step below runs the manager's start, which reads
        // it. With nothing passed, no entry is written at all, which is a different case from a
        // stored 0.
        if (stored)
            world.Runtime().Prefs().SetInt(SoundManager::SOUND_KEY, *stored);
        world.AddScene(0, [this](Engine::Scene& s) {
            Engine::SceneObject& panel = s.CreateObject("Settings");
            on = &panel.CreateChild("SoundOn");
            off = &panel.CreateChild("SoundOff");
            sound = &panel.AddComponent<SoundManager>();
            sound->soundOn = on->GetHandle();
            sound->soundOff = off->GetHandle();
            // The manager gets the address of this object's own mixer, and the scene builder
            // captures this object too, so an Install must stay where it was constructed.
            sound->mainMixer = &mixer;
        });
        mixer.SetFloat("Volume", 12345); // so that the start has to set it
        world.Step(1);
    }
    float Volume() const {
        float v = 0;
        // If the parameter were missing, v could keep its 0, which is also the volume for sound
        // on. This check tells the two apart.
        EXPECT_TRUE(mixer.GetFloat("Volume", v));
        return v;
    }
    // The fallback of -99 is not a value that the tests store or expect, so a missing entry cannot
    // pass for a written one.
    int Stored() { return world.Runtime().Prefs().GetInt(SoundManager::SOUND_KEY, -99); }

    Testing::TestWorld world;
    Engine::AudioMixer mixer;
    SoundManager* sound = nullptr;
    Engine::SceneObject* on = nullptr;
    Engine::SceneObject* off = nullptr;
};

TEST(SoundManagerTest, StartAppliesTheStoredSwitchToMixerAndIcons) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool sound;
    };
    // Only a missing entry or exactly 1 counts as on. The values 2 and -1 are there to catch a
    // test for "not zero" or "above zero".
    const Case cases[] = {{"fresh install", std::nullopt, true},
                          {"stored 1", 1, true},
                          {"stored 0", 0, false},
                          {"stored 2 (neither 0 nor 1)", 2, false},
                          {"stored -1", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world and mixer, so nothing stored by one case reaches the next.
        Install install(c.stored);
        EXPECT_EQ(install.sound->Sound(), c.sound);
        EXPECT_EQ(install.Volume(), c.sound ? 0.0f : -80.0f);
        EXPECT_EQ(install.on->ActiveSelf(), c.sound);
        EXPECT_EQ(install.off->ActiveSelf(), !c.sound);
    }
}

TEST(SoundManagerTest, PressingTheButtonTwiceStoresZeroThenOneAndEndsAtFullVolume) {
    Install install(std::nullopt);
    install.sound->ChangeSound();
    EXPECT_EQ(install.Stored(), 0);
    EXPECT_EQ(install.Volume(), -80.0f);
    EXPECT_FALSE(install.on->ActiveSelf());
    EXPECT_TRUE(install.off->ActiveSelf());
    install.sound->ChangeSound();
    EXPECT_EQ(install.Stored(), 1);
    EXPECT_EQ(install.Volume(), 0.0f);
    EXPECT_TRUE(install.on->ActiveSelf());
    EXPECT_FALSE(install.off->ActiveSelf());
}

TEST(SoundManagerTest, AnOddStoredValueReadsOffSoThePressTurnsSoundOn) {
    Install install(2);
    // The press reverses the switch as it was read, not the stored number: 2 reads as off, so the
    // press turns sound on and stores 1.
    install.sound->ChangeSound();
    EXPECT_EQ(install.Stored(), 1);
    EXPECT_EQ(install.Volume(), 0.0f);
}

TEST(SoundManagerTest, WritingTheSwitchSetsTheMixerAtOnce) {
    Install install(std::nullopt);
    // With an argument, Sound writes the stored value and the mixer but leaves the icons alone,
    // unlike ChangeSound, which updates all three.
    install.sound->Sound(false);
    EXPECT_EQ(install.Stored(), 0);
    EXPECT_EQ(install.Volume(), -80.0f);
    EXPECT_TRUE(install.on->ActiveSelf()); // the icons follow at the next SetSound
}

} // namespace
