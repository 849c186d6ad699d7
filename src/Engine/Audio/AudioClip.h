// A sound as 16-bit PCM samples: loaded from a WAV file or synthesised in code (tones, noise, water).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
public:
    static constexpr int DEFAULT_SAMPLE_RATE = 22050;

    AudioClip() = default;
    // Interleaved samples, `channels` per frame (1 or 2).
    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate);

    // A WAV file converted to 16-bit samples; nothing (and a logged error) when it cannot be read.
    static std::optional<AudioClip> LoadWav(const std::filesystem::path& path);

    // Synthesised mono clips; `seed` makes the noise repeatable. Amplitudes are 0..1 of full scale.
    static AudioClip Tone(float frequency, float seconds, float amplitude = 0.5f,
                          int sampleRate = DEFAULT_SAMPLE_RATE);
    static AudioClip Noise(float seconds, float amplitude = 0.5f, uint32_t seed = 1,
                           int sampleRate = DEFAULT_SAMPLE_RATE);
    // A steady hiss of water leaving a nozzle: band-passed noise with a slow flutter, made to loop without a
    // seam.
    static AudioClip WaterSpray(float seconds = 2.0f, float amplitude = 0.4f, uint32_t seed = 7,
                                int sampleRate = DEFAULT_SAMPLE_RATE);
    // Water hitting a surface: a denser, lower rumble of noise with a splashy flutter, also seamless when
    // looped.
    static AudioClip Splash(float seconds = 2.0f, float amplitude = 0.5f, uint32_t seed = 11,
                            int sampleRate = DEFAULT_SAMPLE_RATE);

    // A soft click for a button: a short, quickly fading high tone with a breath of noise.
    static AudioClip Click(float seconds = 0.05f, float amplitude = 0.3f, uint32_t seed = 5,
                           int sampleRate = DEFAULT_SAMPLE_RATE);
    // A short win jingle: a rising major arpeggio of bell-like notes, the last one held and fading.
    static AudioClip Jingle(float seconds = 1.1f, float amplitude = 0.45f,
                            int sampleRate = DEFAULT_SAMPLE_RATE);

    // A light background loop: four bars of soft chords (C, G, A minor, F), each swelling in and out so
    // the bars join and the loop closes, with a plucked tune an octave up; `bars` × `barSeconds` long.
    static AudioClip MusicLoop(float barSeconds = 2.0f, float amplitude = 0.5f,
                               int sampleRate = DEFAULT_SAMPLE_RATE);

    // The clip at another sample rate and channel count, converted as a source converts it for the device
    // at its first play: made ahead (on a worker), a long clip's first play then copies instead (a music
    // loop takes tens of milliseconds to convert). An unchanged copy when the conversion fails (logged).
    AudioClip Converted(int sampleRate, int channels) const;

    const std::string& Name() const { return m_Name; }
    const std::vector<int16_t>& Samples() const { return m_Samples; }
    int Channels() const { return m_Channels; }
    int SampleRate() const { return m_SampleRate; }
    size_t FrameCount() const {
        return m_Channels > 0 ? m_Samples.size() / static_cast<size_t>(m_Channels) : 0;
    }
    double LengthSeconds() const {
        return m_SampleRate > 0 ? static_cast<double>(FrameCount()) / m_SampleRate : 0.0;
    }
    bool Empty() const { return FrameCount() == 0; }

private:
    std::string m_Name;
    std::vector<int16_t> m_Samples;
    int m_Channels = 1;
    int m_SampleRate = DEFAULT_SAMPLE_RATE;
};

} // namespace Engine
