// An audio source: plays a clip on a channel of its own, once or looping, at a volume combined with the
// mixer's.
#pragma once

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Component.h"

#include <memory>

namespace Engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(std::shared_ptr<const AudioClip> clip, bool loop = false, bool playOnWake = false);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return m_Clip; }
    // Stops a playing clip; the new one plays at the next Play.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float Volume() const { return m_Volume; }
    // 0..1, clamped; takes effect at once, also while playing.
    void SetVolume(float volume);
    bool Loop() const { return m_Loop; }
    // Takes effect at the next Play.
    void SetLoop(bool loop) { m_Loop = loop; }
    bool PlayOnWake() const { return m_PlayOnWake; }
    // Plays whenever the source becomes enabled on an active object.
    void SetPlayOnWake(bool playOnWake) { m_PlayOnWake = playOnWake; }

    // Starts the clip from its beginning (restarts it when playing). Nothing happens without a clip.
    void Play();
    void Stop();
    // Playing now: a looping clip until stopped, a one-shot until it has played to its end.
    bool IsPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    AudioSystem* System();
    void ApplyVolume(float mixerGain);
    // The audio system is going away: drop everything that belongs to its device.
    void DetachFromSystem();
    void Release();

    std::shared_ptr<const AudioClip> m_Clip;
    float m_Volume = 1.0f;
    bool m_Loop = false;
    bool m_PlayOnWake = false;
    std::weak_ptr<AudioSystem> m_System;
    std::shared_ptr<const AudioSystem::Sound> m_Chunk;
    int m_Channel = -1;
    // Kept for silent runs, where no channel can say whether the clip still plays.
    bool m_Playing = false;
    double m_StartedAt = 0;
};

} // namespace Engine
