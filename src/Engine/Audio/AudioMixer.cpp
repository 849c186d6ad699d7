// The mixer's exposed attenuation and the decibel-to-gain arithmetic behind every channel volume.
#include "Engine/Audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AudioMixer::AudioMixer(std::string volumeParameter) : m_VolumeParameter(std::move(volumeParameter)) {}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    if (name != m_VolumeParameter)
        return false;
    m_Attenuation = value;
    // Runs after the value is stored, because the handler reads it back through Gain.
    if (m_Changed)
        m_Changed();
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    if (name != m_VolumeParameter)
        return false;
    value = m_Attenuation;
    return true;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The negated comparison also sends NaN to silence.
    if (!(decibels > SILENCE_DECIBELS))
        return 0.0f;
    if (decibels >= 0.0f)
        return 1.0f;
    // -20 dB gives 0.1 and -6 dB about 0.5.
    return std::pow(10.0f, decibels / 20.0f);
}

int AudioMixer::ChannelVolume(float sourceVolume, float mixerGain) {
    // std::clamp would let NaN through to the rounding, so it is replaced by 0 first.
    const float volume = std::isnan(sourceVolume) ? 0.0f : std::clamp(sourceVolume, 0.0f, 1.0f);
    const float gain = std::isnan(mixerGain) ? 0.0f : std::clamp(mixerGain, 0.0f, 1.0f);
    // A volume of 0.5 at a gain of 0.5 gives channel volume 32.
    return static_cast<int>(std::lround(volume * gain * MAX_CHANNEL_VOLUME));
}

} // namespace Engine
