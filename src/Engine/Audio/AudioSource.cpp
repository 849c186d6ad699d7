// An audio source: its clip converted once to the device's format, played on its own SDL_mixer channel.
#include "Engine/Audio/AudioSource.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

// The clip's samples in the device's format, as a chunk SDL_mixer plays without copying.
struct AudioSource::Chunk {
    std::vector<Uint8> pcm;
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        // Halts any channel still playing it before the samples go.
        if (chunk != nullptr)
            Mix_FreeChunk(chunk);
    }
};

AudioSource::AudioSource(std::shared_ptr<const AudioClip> clip, bool loop, bool playOnWake)
    : m_Clip(std::move(clip)), m_Loop(loop), m_PlayOnWake(playOnWake) {}

AudioSource::~AudioSource() {
    Release();
}

AudioSystem* AudioSource::System() {
    if (auto system = m_System.lock())
        return system.get();
    AudioSystem& system = GetRuntime().EnsureSystem<AudioSystem>();
    system.Register(*this);
    return &system;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == m_Clip)
        return;
    Stop();
    m_Chunk.reset();
    m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    m_Volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (auto system = m_System.lock())
        ApplyVolume(system->MainMixer().Gain());
}

void AudioSource::ApplyVolume(float mixerGain) {
    if (m_Channel >= 0)
        Mix_Volume(m_Channel, AudioMixer::ChannelVolume(m_Volume, mixerGain));
}

void AudioSource::Play() {
    if (!m_Clip || m_Clip->Empty())
        return;
    AudioSystem* system = System();
    m_Playing = true;
    m_StartedAt = GetRuntime().GetTime().RealtimeSinceStartup();
    if (!system->HasDevice())
        return;
    if (!m_Chunk) {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(m_Clip->Channels()),
                              m_Clip->SampleRate(), format, static_cast<Uint8>(channels), frequency) < 0) {
            LogError("Cannot convert the sound " + m_Clip->Name() + ": " + SDL_GetError());
            m_Playing = false;
            return;
        }
        auto chunk = std::make_unique<Chunk>();
        const size_t bytes = m_Clip->Samples().size() * sizeof(int16_t);
        chunk->pcm.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(chunk->pcm.data(), m_Clip->Samples().data(), bytes);
        Uint32 length = static_cast<Uint32>(bytes);
        if (cvt.needed) {
            cvt.buf = chunk->pcm.data();
            cvt.len = static_cast<int>(bytes);
            if (SDL_ConvertAudio(&cvt) != 0) {
                LogError("Cannot convert the sound " + m_Clip->Name() + ": " + SDL_GetError());
                m_Playing = false;
                return;
            }
            length = static_cast<Uint32>(cvt.len_cvt);
        }
        chunk->chunk = Mix_QuickLoad_RAW(chunk->pcm.data(), length);
        if (chunk->chunk == nullptr) {
            LogError("Cannot load the sound " + m_Clip->Name() + ": " + Mix_GetError());
            m_Playing = false;
            return;
        }
        m_Chunk = std::move(chunk);
    }
    if (m_Channel < 0)
        m_Channel = system->AcquireChannel(*this);
    ApplyVolume(system->MainMixer().Gain());
    if (Mix_PlayChannel(m_Channel, m_Chunk->chunk, m_Loop ? -1 : 0) < 0) {
        LogError("Cannot play the sound " + m_Clip->Name() + ": " + Mix_GetError());
        m_Playing = false;
    } else if (system->IsPaused()) {
        Mix_Pause(m_Channel); // started behind a hidden window: heard once it shows again
    }
}

void AudioSource::Stop() {
    m_Playing = false;
    if (m_Channel >= 0 && !m_System.expired())
        Mix_HaltChannel(m_Channel);
}

bool AudioSource::IsPlaying() const {
    if (!m_Playing)
        return false;
    auto system = m_System.lock();
    if (system && system->HasDevice())
        return m_Channel >= 0 && m_Chunk && Mix_Playing(m_Channel) != 0 &&
               Mix_GetChunk(m_Channel) == m_Chunk->chunk;
    // Silent: a one-shot counts as playing for its length.
    return m_Loop ||
           (m_Clip && GetRuntime().GetTime().RealtimeSinceStartup() - m_StartedAt < m_Clip->LengthSeconds());
}

void AudioSource::OnEnable() {
    if (m_PlayOnWake)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Release();
}

void AudioSource::Release() {
    Stop();
    if (auto system = m_System.lock()) {
        system->ReleaseChannel(m_Channel);
        system->Unregister(*this);
    }
    m_Channel = -1;
    m_Chunk.reset();
    m_System.reset();
}

void AudioSource::DetachFromSystem() {
    m_Playing = false;
    m_Chunk.reset();
    m_Channel = -1;
    m_System.reset();
}

} // namespace Engine
