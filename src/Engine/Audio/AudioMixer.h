// An audio mixer: a master attenuation exposed as a float parameter in decibels, applied to every source.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

class AudioMixer {
public:
    static constexpr const char* VOLUME_PARAMETER = "Volume";
    // At or below this attenuation the mixer is silent.
    static constexpr float SILENCE_DECIBELS = -80.0f;
    // A channel's full volume (SDL_mixer's scale).
    static constexpr int MAX_CHANNEL_VOLUME = 128;

    // `volumeParameter` is the name under which the attenuation is exposed.
    explicit AudioMixer(std::string volumeParameter = VOLUME_PARAMETER);

    // False, and nothing changes, for a name the mixer does not expose. The value is kept as given.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;

    float AttenuationDecibels() const { return m_Attenuation; }
    float Gain() const { return DecibelsToGain(m_Attenuation); }
    // Runs after every change of the attenuation (the audio system re-applies the channel volumes).
    void SetChangedHandler(std::function<void()> handler) { m_Changed = std::move(handler); }

    // 10^(dB/20); 0 at SILENCE_DECIBELS and below (and for NaN). Capped at 1: channels cannot amplify, so a
    // positive attenuation plays at unity rather than clipping.
    static float DecibelsToGain(float decibels);
    // A source's volume (0..1, clamped) times the mixer's gain, on the channel scale 0..MAX_CHANNEL_VOLUME.
    static int ChannelVolume(float sourceVolume, float mixerGain);

private:
    std::string m_VolumeParameter;
    float m_Attenuation = 0;
    std::function<void()> m_Changed;
};

} // namespace Engine
