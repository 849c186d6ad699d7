// Opens the SDL_mixer device (falling back to SDL's dummy driver), hands out channels and applies volumes.
#include "Engine/Audio/AudioSystem.h"

#include "Engine/Audio/AudioSource.h"
#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace Engine {

static_assert(AudioMixer::MAX_CHANNEL_VOLUME == MIX_MAX_VOLUME);

bool AudioSystem::s_DeviceTaken = false;

namespace {

constexpr int FIRST_CHANNEL_COUNT = 16;

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound card the ALSA library prints its own lines on standard error while SDL's ALSA driver
// tries the device; SDL reports the failure too, and that is what we log. So ALSA keeps quiet.
void QuietAlsa() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static const bool quiet = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL); // the library SDL loads; kept open
        void* setHandler = alsa != nullptr ? dlsym(alsa, "snd_lib_error_set_handler") : nullptr;
        return setHandler != nullptr &&
               reinterpret_cast<int (*)(Handler)>(setHandler)(&IgnoreAlsaMessage) == 0;
    }();
    (void)quiet;
#endif
}

bool OpenMixer() {
    return Mix_OpenAudio(AudioSystem::FREQUENCY, MIX_DEFAULT_FORMAT, AudioSystem::CHANNELS,
                         AudioSystem::BUFFER_FRAMES) == 0;
}

} // namespace

AudioSystem::AudioSystem() {
    m_Mixer.SetChangedHandler([this] { ApplyVolumes(); });
    if (s_DeviceTaken) {
        LogWarning("Another audio system holds the audio device; this one stays silent");
        return;
    }
    std::string failure;
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        m_SubsystemOpen = true;
        m_DeviceOpen = OpenMixer();
        if (!m_DeviceOpen) {
            failure = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_SubsystemOpen = false;
        }
    } else {
        failure = SDL_GetError();
    }
    if (!m_DeviceOpen) {
        // No sound card (a server, a container): the dummy driver consumes the mix at the device's pace, so
        // playback behaves as it would with a speaker.
        LogWarning("No audio device opened (" + failure + "); using the dummy audio driver");
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            m_SubsystemOpen = true;
            m_DeviceOpen = OpenMixer();
            if (!m_DeviceOpen) {
                LogError(std::string("The dummy audio driver did not open either (") + Mix_GetError() +
                         "); audio stays silent");
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                m_SubsystemOpen = false;
            }
        }
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!m_DeviceOpen)
        return;
    s_DeviceTaken = true;
    if (const char* driver = SDL_GetCurrentAudioDriver())
        m_Driver = driver;
    Mix_AllocateChannels(FIRST_CHANNEL_COUNT);
    m_ChannelOwners.assign(FIRST_CHANNEL_COUNT, nullptr);
    Mix_SetPostMix(&AudioSystem::PostMix, this);
}

AudioSystem::~AudioSystem() {
    // Sources outliving the system (a runtime torn down out of order) must not touch the closed device.
    for (AudioSource* source : std::vector<AudioSource*>(m_Sources))
        source->DetachFromSystem();
    m_Sources.clear();
    if (m_DeviceOpen) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        s_DeviceTaken = false;
    }
    if (m_SubsystemOpen)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::Paused(Runtime&, bool paused) {
    m_Paused = paused;
    if (!m_DeviceOpen)
        return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void AudioSystem::Register(AudioSource& source) {
    if (std::find(m_Sources.begin(), m_Sources.end(), &source) == m_Sources.end())
        m_Sources.push_back(&source);
    source.m_System = weak_from_this();
}

void AudioSystem::Unregister(AudioSource& source) {
    std::erase(m_Sources, &source);
    for (AudioSource*& owner : m_ChannelOwners)
        if (owner == &source)
            owner = nullptr;
}

int AudioSystem::AcquireChannel(AudioSource& source) {
    if (!m_DeviceOpen)
        return -1;
    auto free = std::find(m_ChannelOwners.begin(), m_ChannelOwners.end(), nullptr);
    if (free == m_ChannelOwners.end()) {
        const size_t count = m_ChannelOwners.size() * 2;
        Mix_AllocateChannels(static_cast<int>(count));
        m_ChannelOwners.resize(count, nullptr);
        free = std::find(m_ChannelOwners.begin(), m_ChannelOwners.end(), nullptr);
    }
    *free = &source;
    return static_cast<int>(free - m_ChannelOwners.begin());
}

void AudioSystem::ReleaseChannel(int channel) {
    if (channel < 0 || static_cast<size_t>(channel) >= m_ChannelOwners.size())
        return;
    Mix_HaltChannel(channel);
    m_ChannelOwners[static_cast<size_t>(channel)] = nullptr;
}

void AudioSystem::ApplyVolumes() {
    const float gain = m_Mixer.Gain();
    for (AudioSource* source : m_Sources)
        source->ApplyVolume(gain);
}

void AudioSystem::PostMix(void* self, uint8_t* stream, int length) {
    auto* system = static_cast<AudioSystem*>(self);
    int peak = 0;
    // The device is opened with 16-bit samples; the dummy driver never changes that.
    for (int i = 0; i + 1 < length; i += 2) {
        int16_t sample;
        std::memcpy(&sample, stream + i, sizeof sample);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    system->m_LastPeak.store(peak);
    system->m_MixedBuffers.fetch_add(1);
}

} // namespace Engine
