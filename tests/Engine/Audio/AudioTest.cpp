// Audio: decibel gain, channel volumes, the mixer's exposed parameter, looping and stopping on the dummy
// driver, synthesised and loaded clips.
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Runtime.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <thread>

namespace {

using Engine::AudioClip;
using Engine::AudioMixer;
using Engine::AudioSource;
using Engine::AudioSystem;

TEST(AudioMixerTest, GainFromDecibels) {
    const struct {
        float decibels;
        float gain;
    } cases[] = {
        {0.0f, 1.0f},
        {-6.0206f, 0.5f},
        {-20.0f, 0.1f},
        {-40.0f, 0.01f},
        {-79.9f, 1.0116e-4f},
        {-80.0f, 0.0f}, // silence, not 10^-4
        {-100.0f, 0.0f},
        {6.0f, 1.0f}, // capped at unity: a channel cannot play louder than its samples
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, 1e-4f * std::max(1.0f, c.gain))
            << c.decibels;
}

TEST(AudioMixerTest, SourceVolumeAndMixerGainCombineIntoTheChannelVolume) {
    const struct {
        float volume;
        float gain;
        int channel;
    } cases[] = {
        {1, 1, 128}, {0.5f, 1, 64}, {0.5f, 0.5f, 32}, {1, AudioMixer::DecibelsToGain(-80), 0},
        {0, 1, 0},   {2, 1, 128},   {-1, 1, 0},       {std::numeric_limits<float>::quiet_NaN(), 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AudioMixer::ChannelVolume(c.volume, c.gain), c.channel) << c.volume << " x " << c.gain;
}

TEST(AudioMixerTest, ExposedVolumeRoundTripsAndUnknownNamesAreRefused) {
    AudioMixer mixer;
    int changes = 0;
    mixer.SetChangedHandler([&] { ++changes; });
    float value = 123;
    ASSERT_TRUE(mixer.GetFloat("Volume", value));
    EXPECT_EQ(value, 0.0f);

    for (float decibels : {-80.0f, 0.0f, -12.5f}) {
        EXPECT_TRUE(mixer.SetFloat("Volume", decibels));
        ASSERT_TRUE(mixer.GetFloat("Volume", value));
        EXPECT_EQ(value, decibels);
    }
    EXPECT_EQ(changes, 3);

    value = 123;
    EXPECT_FALSE(mixer.SetFloat("Master", -80));
    EXPECT_FALSE(mixer.GetFloat("Master", value));
    EXPECT_FALSE(mixer.GetFloat("volume", value)) << "names are exact";
    EXPECT_EQ(value, 123.0f) << "a refused read leaves the output alone";
    EXPECT_EQ(mixer.AttenuationDecibels(), -12.5f) << "a refused write changes nothing";
    EXPECT_EQ(changes, 3);
}

TEST(AudioClipTest, SynthesisedClipsHaveTheirLengthAndLevel) {
    const struct {
        const char* name;
        AudioClip clip;
        float seconds;
        float amplitude;
    } cases[] = {
        {"tone", AudioClip::Tone(440, 0.5f, 0.5f), 0.5f, 0.5f},
        {"noise", AudioClip::Noise(0.25f, 0.8f), 0.25f, 0.8f},
        {"spray", AudioClip::WaterSpray(2.0f, 0.4f), 2.0f, 0.4f},
        {"splash", AudioClip::Splash(1.0f, 0.5f), 1.0f, 0.5f},
        {"click", AudioClip::Click(0.05f, 0.3f), 0.05f, 0.3f},
        {"jingle", AudioClip::Jingle(1.1f, 0.45f), 1.1f, 0.45f},
        {"music", AudioClip::MusicLoop(2.0f, 0.5f), 8.0f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.clip.Channels(), 1);
        EXPECT_NEAR(c.clip.LengthSeconds(), c.seconds, 1e-3);
        int peak = 0;
        for (int16_t s : c.clip.Samples())
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_NEAR(peak / 32767.0f, c.amplitude, 0.01f);
    }
    EXPECT_EQ(AudioClip::Noise(0.1f, 0.5f, 3).Samples(), AudioClip::Noise(0.1f, 0.5f, 3).Samples());
    EXPECT_NE(AudioClip::Noise(0.1f, 0.5f, 3).Samples(), AudioClip::Noise(0.1f, 0.5f, 4).Samples());
    EXPECT_TRUE(AudioClip::Tone(440, 0).Empty());
    // The music loops without a click: it starts and ends in silence.
    const AudioClip music = AudioClip::MusicLoop();
    EXPECT_LT(std::abs(static_cast<int>(music.Samples().front())), 100);
    EXPECT_LT(std::abs(static_cast<int>(music.Samples().back())), 100);
}

// Made ahead in the device's format (as the game's sounds are), a clip keeps its length, level and name, and
// a mono clip plays alike on both channels; asked for the format it has, it comes back unchanged.
TEST(AudioClipTest, AClipConvertedToTheDeviceFormatKeepsItsLengthAndLevel) {
    const AudioClip mono = AudioClip::Tone(440, 0.5f, 0.5f);
    const AudioClip device = mono.Converted(AudioSystem::FREQUENCY, AudioSystem::CHANNELS);
    EXPECT_EQ(device.Name(), mono.Name());
    EXPECT_EQ(device.SampleRate(), AudioSystem::FREQUENCY);
    ASSERT_EQ(device.Channels(), 2);
    EXPECT_NEAR(device.LengthSeconds(), 0.5, 1e-3);
    int peak = 0;
    bool sameOnBoth = true;
    for (size_t i = 0; i + 1 < device.Samples().size(); i += 2) {
        peak = std::max(peak, std::abs(static_cast<int>(device.Samples()[i])));
        sameOnBoth = sameOnBoth && device.Samples()[i] == device.Samples()[i + 1];
    }
    EXPECT_NEAR(peak / 32767.0f, 0.5f, 0.02f);
    EXPECT_TRUE(sameOnBoth);
    EXPECT_EQ(mono.Converted(mono.SampleRate(), 1).Samples(), mono.Samples());
    EXPECT_EQ(device.Converted(AudioSystem::FREQUENCY, 2).Samples(), device.Samples());
}

// Writes a PCM WAV file with the given header fields and raw sample bytes.
void WriteWav(const std::filesystem::path& path, int channels, int rate, int bits,
              const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + static_cast<uint32_t>(data.size()));
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    out.write("data", 4);
    u32(static_cast<uint32_t>(data.size()));
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

TEST(AudioClipTest, WavFilesLoadAsSixteenBitSamplesAndBadFilesAreReported) {
    Testing::TestWorld world; // captures the log
    const auto& dir = world.DataDir();

    const std::vector<int16_t> pcm = {0, 1000, -1000, 32767, -32768};
    std::vector<uint8_t> bytes(pcm.size() * 2);
    std::memcpy(bytes.data(), pcm.data(), bytes.size());
    WriteWav(dir / "mono16.wav", 1, 22050, 16, bytes);
    auto mono = AudioClip::LoadWav(dir / "mono16.wav");
    ASSERT_TRUE(mono.has_value());
    EXPECT_EQ(mono->Samples(), pcm);
    EXPECT_EQ(mono->SampleRate(), 22050);
    EXPECT_EQ(mono->Name(), "mono16");

    // 8-bit samples are unsigned around 128; two channels stay two.
    WriteWav(dir / "stereo8.wav", 2, 11025, 8, {128, 255, 0, 128});
    auto stereo = AudioClip::LoadWav(dir / "stereo8.wav");
    ASSERT_TRUE(stereo.has_value());
    EXPECT_EQ(stereo->Channels(), 2);
    ASSERT_EQ(stereo->FrameCount(), 2u);
    EXPECT_EQ(stereo->Samples()[0], 0);
    EXPECT_GT(stereo->Samples()[1], 30000);
    EXPECT_LT(stereo->Samples()[2], -30000);

    std::ofstream(dir / "garbage.wav") << "RIFF not really a wave file";
    EXPECT_FALSE(AudioClip::LoadWav(dir / "garbage.wav").has_value());
    EXPECT_FALSE(AudioClip::LoadWav(dir / "missing.wav").has_value());
    int errors = 0;
    for (const auto& entry : world.Logs().Entries())
        if (entry.type == Engine::LogType::Error && entry.message.starts_with("Cannot load the sound"))
            ++errors;
    EXPECT_EQ(errors, 2);
}

// Where a world's sources are mixed: on the frames' clock (a run on a virtual clock), or on SDL's dummy
// driver, which mixes at the device's pace on its own thread (the window's output without a sound card).
enum class Output { FrameClock, Device };

class AudioSourceTest : public ::testing::TestWithParam<Output> {
protected:
    // A step bound for the device, not a clock: generous, so only a device that stopped mixing runs into it.
    static constexpr int MAX_STEPS = 5'000'000;

    void SetUp() override {
        if (GetParam() == Output::Device)
            world.Runtime().AddSystem(std::make_shared<AudioSystem>());
        world.AddScene(0, [&](Engine::Scene& scene) {
            auto& a = scene.CreateObject("Loop");
            loop = &a.AddComponent<AudioSource>(tone, true, true);
            auto& b = scene.CreateObject("Once");
            once = &b.AddComponent<AudioSource>(blip);
        });
        system = &world.Runtime().EnsureSystem<AudioSystem>();
    }

    // Steps frames until `count` more buffers have been mixed: on the frames' clock, one a frame.
    bool MixBuffers(uint64_t count) {
        const uint64_t target = system->MixedBufferCount() + count;
        if (GetParam() == Output::FrameClock) {
            world.Step(static_cast<int>(count));
            return system->MixedBufferCount() == target;
        }
        for (int i = 0; i < MAX_STEPS && system->MixedBufferCount() < target; ++i) {
            world.Step();
            std::this_thread::yield();
        }
        return system->MixedBufferCount() >= target;
    }

    Testing::TestWorld world;
    // Both far shorter than one buffer, so a clip that does not loop is over within a buffer.
    std::shared_ptr<const AudioClip> tone = std::make_shared<AudioClip>(AudioClip::Tone(440, 0.01f, 0.8f));
    std::shared_ptr<const AudioClip> blip = std::make_shared<AudioClip>(AudioClip::Tone(880, 0.01f, 0.8f));
    AudioSource* loop = nullptr;
    AudioSource* once = nullptr;
    AudioSystem* system = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Outputs, AudioSourceTest, ::testing::Values(Output::FrameClock, Output::Device),
                         [](const auto& info) {
                             return info.param == Output::Device ? "Device" : "FrameClock";
                         });

TEST_P(AudioSourceTest, OpensTheDummyDriverOnARealClockAndNoDeviceOnTheFramesClock) {
    EXPECT_TRUE(system->HasDevice());
    EXPECT_EQ(system->MixesOnFrameClock(), GetParam() == Output::FrameClock);
    EXPECT_EQ(system->DriverName(), GetParam() == Output::Device ? "dummy" : "");
}

// On the frames' clock a one-shot plays for its length in frames however fast or slow the machine runs
// them: a 0.09 s clip still plays after five frames of 1/60 s and has ended after the sixth. A clock that
// jumps by a day ends a one-shot and keeps a loop playing, mixing only the last second of it.
TEST(AudioFrameClockTest, AOneShotPlaysForItsLengthOfTheFramesTimeAtAnyMachineSpeed) {
    Testing::TestWorld world;
    AudioSource* once = nullptr;
    AudioSource* loop = nullptr;
    world.AddScene(0, [&](Engine::Scene& scene) {
        once = &scene.CreateObject("Once").AddComponent<AudioSource>(
            std::make_shared<AudioClip>(AudioClip::Tone(660, 0.09f, 0.5f)));
        loop = &scene.CreateObject("Loop").AddComponent<AudioSource>(
            std::make_shared<AudioClip>(AudioClip::Tone(440, 0.3f, 0.5f)), true);
    });
    AudioSystem& system = world.Runtime().EnsureSystem<AudioSystem>();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        once->Play();
        const uint64_t mixed = system.MixedBufferCount();
        world.Step(5);
        EXPECT_TRUE(once->IsPlaying()) << "ended before its time on the clock";
        EXPECT_GT(system.LastBufferPeak(), 10000);
        world.Step(1);
        EXPECT_FALSE(once->IsPlaying()) << "plays on after its time on the clock";
        EXPECT_EQ(system.MixedBufferCount(), mixed + 6) << "one buffer a frame";
        world.Step(1);
        EXPECT_EQ(system.LastBufferPeak(), 0);
    }

    once->Play();
    loop->Play();
    world.Clock().Advance(86400);
    world.Step(1);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(loop->IsPlaying());
    loop->SetVolume(0); // after the frame: what it played stays as loud as it was
    EXPECT_GT(system.LastBufferPeak(), 10000);
    world.Step(1);
    EXPECT_EQ(system.LastBufferPeak(), 0);

    // A frame that moves the clock by nothing mixes nothing.
    world.Host().SetFrameSeconds(0);
    const uint64_t mixed = system.MixedBufferCount();
    world.Step(3);
    EXPECT_EQ(system.MixedBufferCount(), mixed);
}

TEST(AudioSystemTest, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    Testing::TestWorld world;
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before != nullptr ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        AudioSystem system;
        EXPECT_TRUE(system.HasDevice());
        EXPECT_EQ(system.DriverName(), "dummy");
    }
    if (before != nullptr)
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(world.Logs().Contains("using the dummy audio driver"));
}

TEST_P(AudioSourceTest, LoopingSourceKeepsPlayingAcrossManyBuffersWhileAOneShotEnds) {
    ASSERT_TRUE(loop->IsPlaying()) << "plays on wake";
    once->Play();
    ASSERT_TRUE(once->IsPlaying());
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(MixBuffers(3)) << "the dummy device stopped mixing";
        EXPECT_TRUE(loop->IsPlaying()) << round;
        EXPECT_FALSE(once->IsPlaying()) << round;
        // Silent is not stopped: the gameplay fades its looping water sounds by volume alone.
        loop->SetVolume(round % 2 == 0 ? 0.0f : 1.0f);
    }
    EXPECT_TRUE(loop->IsPlaying());
}

TEST_P(AudioSourceTest, StopStopsAndPlayStartsAgain) {
    ASSERT_TRUE(MixBuffers(2));
    ASSERT_GT(system->LastBufferPeak(), 0);
    loop->Stop();
    EXPECT_FALSE(loop->IsPlaying());
    ASSERT_TRUE(MixBuffers(2));
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_EQ(system->LastBufferPeak(), 0) << "nothing is mixed after Stop";

    loop->Play();
    EXPECT_TRUE(loop->IsPlaying());
    ASSERT_TRUE(MixBuffers(2));
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_GT(system->LastBufferPeak(), 0);
}

TEST_P(AudioSourceTest, APausedRuntimeHoldsEverySoundAndResumingPlaysThemOn) {
    ASSERT_TRUE(MixBuffers(2));
    ASSERT_GT(system->LastBufferPeak(), 0);
    world.Runtime().SetPaused(true);
    EXPECT_TRUE(system->IsPaused());
    once->Play(); // started while hidden: held too
    ASSERT_TRUE(MixBuffers(3));
    EXPECT_EQ(system->LastBufferPeak(), 0) << "sound went on while paused";
    EXPECT_TRUE(loop->IsPlaying()) << "held, not stopped";

    world.Runtime().SetPaused(false);
    EXPECT_FALSE(system->IsPaused());
    ASSERT_TRUE(MixBuffers(2));
    EXPECT_GT(system->LastBufferPeak(), 0);
    EXPECT_EQ(system->MainMixer().Gain(), 1.0f) << "the sound switch's volume is untouched";
}

TEST_P(AudioSourceTest, MixerVolumeReachesTheOutput) {
    AudioMixer& mixer = system->MainMixer();
    ASSERT_TRUE(MixBuffers(2));
    const int unity = system->LastBufferPeak();
    EXPECT_GT(unity, 10000);

    ASSERT_TRUE(mixer.SetFloat("Volume", -80));
    ASSERT_TRUE(MixBuffers(2));
    EXPECT_EQ(system->LastBufferPeak(), 0);
    EXPECT_TRUE(loop->IsPlaying()) << "the mixer silences, it does not stop";

    ASSERT_TRUE(mixer.SetFloat("Volume", -6.0206f));
    ASSERT_TRUE(MixBuffers(2));
    EXPECT_NEAR(system->LastBufferPeak(), unity / 2, unity / 20);

    // Mixer and source volume multiply.
    loop->SetVolume(0.5f);
    ASSERT_TRUE(MixBuffers(2));
    EXPECT_NEAR(system->LastBufferPeak(), unity / 4, unity / 20);

    ASSERT_TRUE(mixer.SetFloat("Volume", 0));
    loop->SetVolume(1);
    ASSERT_TRUE(MixBuffers(2));
    EXPECT_NEAR(system->LastBufferPeak(), unity, unity / 20);
}

TEST_P(AudioSourceTest, DisablingStopsAndEnablingPlaysOnWakeAgain) {
    loop->Object().SetActive(false);
    EXPECT_FALSE(loop->IsPlaying());
    loop->Object().SetActive(true);
    EXPECT_TRUE(loop->IsPlaying());
    once->SetEnabled(false);
    once->SetEnabled(true);
    EXPECT_FALSE(once->IsPlaying()) << "no play on wake: stays quiet";
}

} // namespace
