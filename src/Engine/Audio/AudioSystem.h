// The runtime's audio output: the SDL_mixer device (SDL's dummy driver when no device opens), or, in a run
// on a virtual clock, a mixer on the frame's thread that consumes exactly the frames' time; its channels,
// the main mixer, and the sources playing through it.
#pragma once

#include "Engine/Audio/AudioMixer.h"
#include "Engine/Core/RuntimeSystem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace Engine {

class AudioClip;
class AudioSource;
class Runtime;

class AudioSystem : public IRuntimeSystem, public std::enable_shared_from_this<AudioSystem> {
public:
    // The output's format: 16-bit samples, FREQUENCY frames a second, CHANNELS to a frame.
    static constexpr int FREQUENCY = 44100;
    static constexpr int CHANNELS = 2;
    static constexpr int BUFFER_FRAMES = 1024;

    // Opens the device: the platform's, else SDL's dummy driver. Without either (or while another audio
    // system of this process holds the device) it runs silent: sources keep their state but nothing is mixed.
    AudioSystem();
    // On a virtual clock no device opens: every frame mixes the time the clock moved since the last one, so
    // a sound plays for the same frames on any machine, at any load. On a real clock, the device as above.
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Whatever plays is mixed (on the device or on the frames' clock).
    bool HasDevice() const { return m_DeviceOpen || m_OnFrameClock; }
    bool MixesOnFrameClock() const { return m_OnFrameClock; }
    // The SDL audio driver in use ("dummy" without a sound card); empty when silent or on the frames' clock.
    const std::string& DriverName() const { return m_Driver; }
    AudioMixer& MainMixer() { return m_Mixer; }

    // How many buffers have been mixed so far (on the frames' clock, one for every frame the clock moved),
    // and the loudest sample of the latest one (0..32768). For diagnostics and tests.
    uint64_t MixedBufferCount() const { return m_MixedBuffers.load(); }
    int LastBufferPeak() const;

    // While the runtime is paused (the window or tab hidden) every channel is held where it is, a sound
    // started meanwhile too; resuming plays them on. Volumes and the sound switch are left as they are.
    void Paused(Runtime& runtime, bool paused) override;
    bool IsPaused() const { return m_Paused; }
    // On the frames' clock: mixes the time since the last frame.
    void AfterFrameStep(Runtime& runtime) override;

private:
    friend class AudioSource;

    // A clip in the output's format, ready to play on a channel.
    struct Sound {
        std::vector<uint8_t> pcm;
        Mix_Chunk* chunk = nullptr; // the device's; none on the frames' clock
        ~Sound();
    };
    // A channel mixed on the frame's thread.
    struct FrameChannel {
        std::shared_ptr<const Sound> sound; // none when nothing plays
        size_t position = 0;                // bytes of the sound already mixed
        bool loop = false;
        bool held = false;
        int volume = AudioMixer::MAX_CHANNEL_VOLUME;
    };
    // What a channel put into the latest buffer on the frames' clock, from `position` on.
    struct MixedPart {
        std::shared_ptr<const Sound> sound;
        size_t position = 0;
        bool loop = false;
        int volume = 0;
    };

    void OpenDevice();
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    // A channel of the source's own, held until it releases it; -1 when silent.
    int AcquireChannel(AudioSource& source);
    void ReleaseChannel(int channel);
    // The clip converted to the output's format; null (and a logged error) when it cannot be.
    std::shared_ptr<const Sound> Prepare(const AudioClip& clip) const;
    // Plays `sound` on the channel from its start (held while the system is paused); false when it cannot.
    bool Play(int channel, std::shared_ptr<const Sound> sound, bool loop);
    void Halt(int channel);
    void SetVolume(int channel, int volume);
    // Whether the channel is still playing `sound` (a one-shot until its last sample is mixed).
    bool Plays(int channel, const Sound& sound) const;
    void ApplyVolumes();
    // On the frames' clock: the channels move on by `frames`; what they played is kept as parts of the latest
    // buffer, whose samples are only made when read (nobody hears a run on a virtual clock).
    void MixFrames(size_t frames);
    static int Peak(const uint8_t* stream, int length);
    static void PostMix(void* self, uint8_t* stream, int length);

    AudioMixer m_Mixer;
    bool m_DeviceOpen = false;
    bool m_OnFrameClock = false;
    bool m_Paused = false;
    bool m_SubsystemOpen = false;
    std::string m_Driver;
    std::vector<AudioSource*> m_Sources;
    std::vector<AudioSource*> m_ChannelOwners;
    std::vector<FrameChannel> m_FrameChannels;
    mutable std::vector<MixedPart> m_LastParts; // of the latest buffer, until its samples are made
    size_t m_LastBytes = 0;
    mutable bool m_LastUnmade = false;
    int64_t m_MixedFrames = 0; // on the frames' clock: the output frames mixed since the clock's start
    std::atomic<uint64_t> m_MixedBuffers{0};
    mutable std::atomic<int> m_LastPeak{0};
    // SDL_mixer has one device per process.
    static bool s_DeviceTaken;
};

} // namespace Engine
