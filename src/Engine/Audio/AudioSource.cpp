// An audio source: its clip converted once to the output's format, played on a channel of its own.
#include "Engine/Audio/AudioSource.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine {

// Drives one sound through the audio system. Play finds or creates the system, has the clip
// converted, takes a channel and starts it; the converted sound and the channel are then kept for
// later plays. A new clip drops only the sound, while Release and the end of the system drop both.
// The system is held weakly, so the other methods lock it first and do without it when there is
// none.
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
    // std::clamp would pass a NaN through, so it becomes silence first.
    m_Volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (auto system = m_System.lock())
        ApplyVolume(system->MainMixer().Gain());
}

void AudioSource::ApplyVolume(float mixerGain) {
    if (auto system = m_System.lock(); system && m_Channel >= 0)
        system->SetVolume(m_Channel, AudioMixer::ChannelVolume(m_Volume, mixerGain));
}

void AudioSource::Play() {
    if (!m_Clip || m_Clip->Empty())
        return;
    AudioSystem* system = System();
    // Set before the device check, so a silent run can still answer IsPlaying from the start time:
    // a 2-second one-shot started at 10 s counts as playing until 12 s.
    m_Playing = true;
    m_StartedAt = GetRuntime().GetTime().RealtimeSinceStartup();
    if (!system->HasDevice())
        return;
    if (!m_Chunk) {
        m_Chunk = system->Prepare(*m_Clip);
        if (!m_Chunk) {
            m_Playing = false;
            return;
        }
    }
    if (m_Channel < 0)
        m_Channel = system->AcquireChannel(*this);
    // Comes before the start, since the channel may still carry the volume of a source that held
    // it earlier.
    ApplyVolume(system->MainMixer().Gain());
    if (!system->Play(m_Channel, m_Chunk, m_Loop)) {
        LogError("Cannot play the sound " + m_Clip->Name() + ": " + SDL_GetError());
        m_Playing = false;
    }
}

void AudioSource::Stop() {
    m_Playing = false;
    if (auto system = m_System.lock(); system && m_Channel >= 0)
        system->Halt(m_Channel);
}

bool AudioSource::IsPlaying() const {
    if (!m_Playing)
        return false;
    auto system = m_System.lock();
    if (system && system->HasDevice())
        return m_Channel >= 0 && m_Chunk && system->Plays(m_Channel, *m_Chunk);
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

// Runs from both OnDestroy and the destructor; a second run finds no system and channel -1, so it
// changes nothing.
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
