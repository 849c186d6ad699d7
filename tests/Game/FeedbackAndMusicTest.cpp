// Haptic ticks while dirt comes off and the win's pulse, the music's switch, the settings panel's
// switches, and the mix: the music well under the water, the win jingle as loud as the water.
#include "Game/HapticFeedback.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Host/Haptics.h"
#include "Game/MusicPlayer.h"
#include "Game/SettingsScreen.h"
#include "Game/SoundEffects.h"
#include "Game/SoundManager.h"
#include "GameTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace GameTesting;

// A whole game world around one level of twenty vertices placed ten units apart. A hit on one
// vertex therefore cannot reach its neighbours, and each one cleaned adds exactly a twentieth to
// the clean fraction.
struct FeedbackScene {
    // Leaving the path out is for tests that do not care what is stored. Two scenes given the same
    // path, one after the other, act as two runs of one install.
    explicit FeedbackScene(const std::filesystem::path& data = {}) : world(data, false) {
        ResetGameStatics();
        SceneOptions options;
        options.templates.push_back(LevelTemplate("Duck", PointMesh(SpacedPoints(20))));
        world.AddScene(1, [this, options](Engine::Scene& s) {
            BuildGameScene(s, options, scene);
            Engine::SceneObject& canvas = *scene.hud.gameplayPanel->Parent();
            haptics = &canvas.AddComponent<HapticFeedback>();
            Engine::SceneObject& musicObject = canvas.CreateChild("Music");
            source = &musicObject.AddComponent<Engine::AudioSource>(
                std::make_shared<const Engine::AudioClip>(Engine::AudioClip::Tone(440, 1)));
            music = &musicObject.AddComponent<MusicPlayer>();
            music->source = source->GetHandle<Engine::AudioSource>();
            sound = &canvas.AddComponent<SoundManager>();
            sound->mainMixer = &mixer;
            Engine::SceneObject& panel = canvas.CreateChild("SettingsPanel");
            settings = &panel.AddComponent<SettingsScreen>();
            // Walks over the addresses of the three handle members, so each label gets a text
            // object of its own.
            for (auto* label : {&settings->soundLabel, &settings->musicLabel, &settings->hapticsLabel})
                *label = AddText(panel, "Label").GetHandle<Engine::UIText>();
            settings->sound = sound->GetHandle<SoundManager>();
            settings->music = music->GetHandle<MusicPlayer>();
            settings->haptics = haptics->GetHandle<HapticFeedback>();
        });
        world.Step(1);
    }
    ~FeedbackScene() { ResetGameStatics(); }
    // The counters on this system add up over the whole test, so the expected values are running
    // totals.
    Engine::Haptics& Felt() { return world.Runtime().EnsureSystem<Engine::Haptics>(); }
    // Aims exactly at the vertex, where the blend weight is 1, so a single call takes it from
    // dirty to clean: vertex 3 is hit at x = 30.
    void Clean(int vertex) {
        scene.cleaner->ColorVertecis(glm::vec3(10.0f * static_cast<float>(vertex), 0, 0));
    }

    Testing::TestWorld world;
    Engine::AudioMixer mixer;
    GameScene scene;
    HapticFeedback* haptics = nullptr;
    Engine::AudioSource* source = nullptr;
    MusicPlayer* music = nullptr;
    SoundManager* sound = nullptr;
    SettingsScreen* settings = nullptr;
};

TEST(HapticFeedbackTest, TicksWhileDirtComesOffAtMostTenASecondAndPulsesAtTheWin) {
    FeedbackScene s;
    s.Clean(0);
    EXPECT_EQ(s.Felt().Requests(), 1);
    EXPECT_EQ(s.Felt().LastMilliseconds(), HapticFeedback::TICK_MILLISECONDS);
    s.Clean(1); // the same frame: too soon for another tick
    s.Clean(1); // nothing more came off
    EXPECT_EQ(s.Felt().Requests(), 1);
    s.world.Step(3); // 0.05 s
    s.Clean(2);
    EXPECT_EQ(s.Felt().Requests(), 1);
    // Three and four frames make seven, about 0.117 s since the tick. The refused hit at 0.05 s
    // must not restart the wait, or only 0.067 s would have passed here.
    s.world.Step(4); // past 0.1 s since the tick
    s.Clean(3);
    EXPECT_EQ(s.Felt().Requests(), 2);
    // Ten frames are longer than the limit, so the missing tick can only come from the lack of
    // progress.
    s.world.Step(10);
    s.Clean(3); // the same vertex again: no dirt came off
    EXPECT_EQ(s.Felt().Requests(), 2);
    s.scene.manager->GameOver();
    EXPECT_EQ(s.Felt().Requests(), 3);
    EXPECT_EQ(s.Felt().LastMilliseconds(), HapticFeedback::WIN_MILLISECONDS);

    s.settings->ToggleHaptics();
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(s.world.Runtime().Prefs().GetInt(HapticFeedback::HAPTICS_KEY, -1), 0);
    EXPECT_EQ(s.settings->hapticsLabel->Text(), "HAPTICS: OFF");
    s.world.Step(10);
    s.Clean(4);
    s.scene.manager->GameOver();
    EXPECT_EQ(s.Felt().Requests(), 3) << "switched off";
}

// Zero and negative lengths are dropped without being counted. An overlong one counts as a request
// but is cut first, so the total adds the cut length and not the million asked for.
TEST(HapticsTest, CountsWhatItAsksOfThePlatformAndCutsOverlongRequests) {
    Engine::Haptics haptics;
    haptics.Vibrate(0);
    haptics.Vibrate(-5);
    EXPECT_EQ(haptics.Requests(), 0);
    haptics.Vibrate(12);
    haptics.Vibrate(1'000'000);
    EXPECT_EQ(haptics.Requests(), 2);
    EXPECT_EQ(haptics.LastMilliseconds(), Engine::Haptics::MAX_MILLISECONDS);
    EXPECT_EQ(haptics.TotalMilliseconds(), 12 + Engine::Haptics::MAX_MILLISECONDS);
}

// The inner scope ends the first run before the second opens the same directory, so the second can
// know the switches only from what was stored.
TEST(SettingsScreenTest, EachSwitchIsStoredAtOnceAndTheNextRunKeepsIt) {
    Testing::TempDir data;
    {
        FeedbackScene s(data.Path());
        EXPECT_TRUE(s.source->IsPlaying()) << "music on when nothing is stored";
        EXPECT_FLOAT_EQ(s.source->Volume(), MusicPlayer::VOLUME);
        EXPECT_EQ(s.settings->soundLabel->Text(), "SOUND: ON");
        EXPECT_EQ(s.settings->musicLabel->Text(), "MUSIC: ON");
        EXPECT_EQ(s.settings->hapticsLabel->Text(), "HAPTICS: ON");
        s.settings->ToggleMusic();
        s.settings->ToggleSound();
        EXPECT_FALSE(s.source->IsPlaying());
        EXPECT_EQ(s.settings->musicLabel->Text(), "MUSIC: OFF");
        EXPECT_EQ(s.settings->soundLabel->Text(), "SOUND: OFF");
        float volume = 0;
        ASSERT_TRUE(s.mixer.GetFloat("Volume", volume));
        EXPECT_EQ(volume, SoundManager::VOLUME_OFF) << "the speaker's own path";
    } // no quit: a kill after the presses
    FeedbackScene next(data.Path());
    EXPECT_FALSE(next.source->IsPlaying());
    EXPECT_FALSE(next.sound->Sound());
    // Music must come on with one press, which shows that the switch starts from the stored state.
    next.settings->ToggleMusic();
    EXPECT_TRUE(next.source->IsPlaying());
}

// Root mean square of the samples scaled to -1..1 and multiplied by the gain. The clip must have
// samples: an empty one gives 0/0, which is NaN.
double Rms(const Engine::AudioClip& clip, double gain) {
    double sum = 0;
    for (int16_t s : clip.Samples())
        sum += std::pow(s / 32767.0 * gain, 2);
    return std::sqrt(sum / static_cast<double>(clip.Samples().size()));
}

// The factor is 20 because these are amplitudes, not powers: a tenth of the amplitude gives -20.
// Both values must be above zero.
double Decibels(double a, double b) {
    return 20 * std::log10(a / b);
}

TEST(SoundMixTest, TheMusicSitsWellUnderTheWaterAndTheWinJingleIsAsLoudAsIt) {
    // The water on target: the spray and the splash together at their on-target volumes.
    const double spray = Rms(Engine::AudioClip::WaterSpray(), PlayerController::IDLE_VOLUME_ON_TARGET);
    const double splash = Rms(Engine::AudioClip::Splash(), PlayerController::HIT_VOLUME_ON_TARGET);
    // Unrelated sounds add by power, so the squares are summed: 0.3 and 0.4 together give 0.5, not
    // 0.7.
    const double water = std::sqrt(spray * spray + splash * splash);
    const double music = Rms(Engine::AudioClip::MusicLoop(), MusicPlayer::VOLUME);
    // The jingle over its notes (its first half second), at its source's volume.
    const Engine::AudioClip jingle = Engine::AudioClip::Jingle();
    // Both iterators must come from the same clip, hence the named jingle instead of two calls
    // that each make one.
    const std::vector<int16_t> notes(jingle.Samples().begin(),
                                     jingle.Samples().begin() + static_cast<long>(jingle.SampleRate() / 2));
    const double jingleRms =
        Rms(Engine::AudioClip("notes", notes, 1, jingle.SampleRate()), SoundEffects::JINGLE_VOLUME);
    // -10 dB is about 0.32 of the water's amplitude. The jingle's margin of 1 dB below allows
    // roughly 12 percent either way.
    EXPECT_LT(Decibels(music, water), -10) << "music " << music << ", water " << water;
    EXPECT_NEAR(Decibels(jingleRms, water), 0, 1) << "jingle " << jingleRms << ", water " << water;
}

} // namespace
