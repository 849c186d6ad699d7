// The runtime's audio output: the SDL_mixer device (SDL's dummy driver when no device opens), its channels,
// the main mixer, and the sources playing through it.
#pragma once

#include "Engine/Audio/AudioMixer.h"
#include "Engine/Core/RuntimeSystem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioSource;
class Runtime;

class AudioSystem : public IRuntimeSystem, public std::enable_shared_from_this<AudioSystem> {
public:
    // The device's format: 16-bit samples, FREQUENCY frames a second, CHANNELS to a frame.
    static constexpr int FREQUENCY = 44100;
    static constexpr int CHANNELS = 2;
    static constexpr int BUFFER_FRAMES = 1024;

    // Opens the device: the platform's, else SDL's dummy driver. Without either (or while another audio
    // system of this process holds the device) it runs silent: sources keep their state but nothing is mixed.
    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool HasDevice() const { return m_DeviceOpen; }
    // The SDL audio driver in use ("dummy" without a sound card); empty when silent.
    const std::string& DriverName() const { return m_Driver; }
    AudioMixer& MainMixer() { return m_Mixer; }

    // How many buffers the device has mixed so far, and the loudest sample of the latest one (0..32768).
    // Written by the audio thread; for diagnostics and tests.
    uint64_t MixedBufferCount() const { return m_MixedBuffers.load(); }
    int LastBufferPeak() const { return m_LastPeak.load(); }

    // While the runtime is paused (the window or tab hidden) every channel is held where it is, a sound
    // started meanwhile too; resuming plays them on. Volumes and the sound switch are left as they are.
    void Paused(Runtime& runtime, bool paused) override;
    bool IsPaused() const { return m_Paused; }

private:
    friend class AudioSource;

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    // A channel of the source's own, held until it releases it; -1 when silent.
    int AcquireChannel(AudioSource& source);
    void ReleaseChannel(int channel);
    void ApplyVolumes();
    static void PostMix(void* self, uint8_t* stream, int length);

    AudioMixer m_Mixer;
    bool m_DeviceOpen = false;
    bool m_Paused = false;
    bool m_SubsystemOpen = false;
    std::string m_Driver;
    std::vector<AudioSource*> m_Sources;
    std::vector<AudioSource*> m_ChannelOwners;
    std::atomic<uint64_t> m_MixedBuffers{0};
    std::atomic<int> m_LastPeak{0};
    // SDL_mixer has one device per process.
    static bool s_DeviceTaken;
};

} // namespace Engine
