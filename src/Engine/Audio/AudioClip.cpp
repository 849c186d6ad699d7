// Loading WAV files into clips, and the synthesised tone, noise, spray, splash, click, jingle and music
// clips.
#include "Engine/Audio/AudioClip.h"

#include "Engine/Base/Logger.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

namespace Engine {

namespace {

// A small repeatable generator: the same seed gives the same clip on every platform.
class NoiseSource {
public:
    // A state of zero would stay zero through every shift and xor in Next, so seed 0 is swapped
    // for a fixed nonzero value.
    explicit NoiseSource(uint32_t seed) : m_State(seed != 0 ? seed : 0x9E3779B9u) {}
    // Uniform in -1..1.
    float Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        // Dividing by 2^31 spreads the 32-bit state over 0..2 and the subtraction centres it: a
        // state of 2147483648 gives 0.
        return static_cast<float>(m_State) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t m_State;
};

// Rounds to the nearest frame: 0.04f at 22050 Hz comes to 881.99998, which gives 882 frames where
// a plain cast would give 881.
size_t FramesFor(float seconds, int sampleRate) {
    // Written as a negated comparison so that NaN also yields 0 frames.
    if (!(seconds > 0) || sampleRate <= 0)
        return 0;
    return static_cast<size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
}

// The share of the remaining distance to its input that a one-pole filter covers in one sample. At
// 22050 Hz, 7000 Hz gives about 0.86 (follows quickly) and 1200 Hz about 0.29 (lags behind).
float OnePoleCoefficient(float cutoffHz, int sampleRate) {
    return 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoffHz / static_cast<float>(sampleRate));
}

// White noise passed between two one-pole filters: what is left lies between `lowHz` and `highHz`.
std::vector<float> BandNoise(size_t frames, float lowHz, float highHz, NoiseSource& noise, int sampleRate) {
    const float low = OnePoleCoefficient(lowHz, sampleRate);
    const float high = OnePoleCoefficient(highHz, sampleRate);
    std::vector<float> out(frames);
    float belowHigh = 0, belowLow = 0;
    for (size_t i = 0; i < frames; ++i) {
        const float x = noise.Next();
        belowHigh += high * (x - belowHigh);
        belowLow += low * (x - belowLow);
        // The quick follower keeps everything below `highHz`, the slow one everything below
        // `lowHz`; subtracting removes the part they share.
        out[i] = belowHigh - belowLow;
    }
    return out;
}

// A modulation frequency near `hz` that completes whole cycles in `seconds`, so a looped clip has no seam.
float WholeCycles(float hz, float seconds) {
    // For 2 seconds, 2.7 Hz makes 5.4 cycles, rounded to 5, so the result is 2.5 Hz. The minimum
    // of one cycle keeps a short clip from getting a frequency of 0. `seconds` must be above 0.
    return std::max(1.0f, std::round(hz * seconds)) / seconds;
}

// Folds the extra `fade` frames at the end over the start, so the end runs on into the beginning.
std::vector<float> LoopSeamless(std::vector<float> raw, size_t fade) {
    // `raw` must hold at least `fade` frames, or this unsigned subtraction wraps. The callers pass
    // a clip of `frames` plus an eighth more.
    const size_t frames = raw.size() - fade;
    for (size_t i = 0; i < fade; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(fade);
        // At i = 0 the result is exactly raw[frames], the sample that originally followed the
        // clip's last one, so the jump back to the start is continuous. The weight then shifts to
        // the start's own samples.
        raw[i] = raw[i] * t + raw[frames + i] * (1.0f - t);
    }
    raw.resize(frames);
    return raw;
}

// Scales the samples so that the loudest one lands on `amplitude`, whatever level the synthesis
// produced. With a peak of 2 and an amplitude of 0.5 the gain is 0.25, and the peak becomes 16384.
std::vector<int16_t> ToPcm(const std::vector<float>& samples, float amplitude) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    // All-zero or empty input has no peak to divide by and stays silent with a gain of 0.
    const float gain = peak > 0 ? std::clamp(amplitude, 0.0f, 1.0f) / peak : 0.0f;
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i] * gain, -1.0f, 1.0f) * 32767.0f));
    return out;
}

// A bell-like note from `start` on: a sine with a softer octave above, struck at once and fading
// exponentially with the time constant `decay` (seconds).
void AddNote(std::vector<float>& out, float frequency, size_t start, float decay, int sampleRate) {
    const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
    // Adds to what is already there, so earlier notes keep ringing under this one. Time counts
    // from the note's own start, which makes its sine begin at 0.
    for (size_t i = start; i < out.size(); ++i) {
        const double n = static_cast<double>(i - start);
        const float envelope = std::exp(-static_cast<float>(n / sampleRate) / decay);
        out[i] += envelope * static_cast<float>(std::sin(step * n) + 0.3 * std::sin(2 * step * n));
    }
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate)
    : m_Name(std::move(name)), m_Samples(std::move(samples)), m_Channels(channels), m_SampleRate(sampleRate) {
}

std::optional<AudioClip> AudioClip::LoadWav(const std::filesystem::path& path) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // On success SDL owns `buffer`, and it must go back through SDL_FreeWAV on each path from here
    // on.
    if (SDL_LoadWAV(path.string().c_str(), &spec, &buffer, &length) == nullptr) {
        LogError("Cannot load the sound " + path.string() + ": " + SDL_GetError());
        return std::nullopt;
    }
    // Mono stays mono and files with more than two channels are mixed down to stereo. The sample
    // rate is kept; AudioSource converts it to the device's when it plays.
    const int channels = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                          static_cast<Uint8>(channels), spec.freq) < 0) {
        LogError("Cannot convert the sound " + path.string() + ": " + SDL_GetError());
        SDL_FreeWAV(buffer);
        return std::nullopt;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size: 8-bit
    // samples widened to 16 bits, for instance, take twice the bytes.
    std::vector<Uint8> converted(static_cast<size_t>(length) *
                                 static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.data(), buffer, length);
    // The samples are copied by now, so the failure return below has nothing of SDL's left to
    // free.
    SDL_FreeWAV(buffer);
    cvt.buf = converted.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        LogError("Cannot convert the sound " + path.string() + ": " + SDL_GetError());
        return std::nullopt;
    }
    // len_cvt is filled in by the conversion only; without one the size is still the file's own.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    std::vector<int16_t> samples(bytes / sizeof(int16_t));
    std::memcpy(samples.data(), converted.data(), samples.size() * sizeof(int16_t));
    return AudioClip(path.stem().string(), std::move(samples), channels, spec.freq);
}

AudioClip AudioClip::Converted(int sampleRate, int channels) const {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(m_Channels), m_SampleRate, AUDIO_S16SYS,
                          static_cast<Uint8>(channels), sampleRate) < 0) {
        LogError("Cannot convert the sound " + m_Name + ": " + SDL_GetError());
        return *this;
    }
    if (!cvt.needed)
        return AudioClip(m_Name, m_Samples, channels, sampleRate);
    const size_t bytes = m_Samples.size() * sizeof(int16_t);
    std::vector<Uint8> converted(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.data(), m_Samples.data(), bytes);
    cvt.buf = converted.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
        LogError("Cannot convert the sound " + m_Name + ": " + SDL_GetError());
        return *this;
    }
    std::vector<int16_t> samples(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
    std::memcpy(samples.data(), converted.data(), samples.size() * sizeof(int16_t));
    return AudioClip(m_Name, std::move(samples), channels, sampleRate);
}

AudioClip AudioClip::Tone(float frequency, float seconds, float amplitude, int sampleRate) {
    const size_t frames = FramesFor(seconds, sampleRate);
    std::vector<float> samples(frames);
    const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
    // The phase comes from the frame index instead of a running sum, so rounding errors do not
    // build up over a long tone.
    for (size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(std::sin(step * static_cast<double>(i)));
    return AudioClip("Tone", ToPcm(samples, amplitude), 1, sampleRate);
}

AudioClip AudioClip::Noise(float seconds, float amplitude, uint32_t seed, int sampleRate) {
    NoiseSource noise(seed);
    std::vector<float> samples(FramesFor(seconds, sampleRate));
    for (float& s : samples)
        s = noise.Next();
    return AudioClip("Noise", ToPcm(samples, amplitude), 1, sampleRate);
}

AudioClip AudioClip::WaterSpray(float seconds, float amplitude, uint32_t seed, int sampleRate) {
    const size_t frames = FramesFor(seconds, sampleRate);
    // Leaving here also keeps a length of 0 out of the division in WholeCycles.
    if (frames == 0)
        return AudioClip("WaterSpray", {}, 1, sampleRate);
    // For the default 2 seconds at 22050 Hz this is 5512 of 44100 frames. They are generated on
    // top of the clip's length, and LoopSeamless folds them away again.
    const size_t fade = frames / 8;
    NoiseSource noise(seed);
    std::vector<float> hiss = BandNoise(frames + fade, 1200.0f, 7000.0f, noise, sampleRate);
    const float slow = WholeCycles(2.7f, seconds);
    const float fast = WholeCycles(9.5f, seconds);
    for (size_t i = 0; i < hiss.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        // Both modulations complete whole cycles over the clip, so the extra frames carry nearly
        // the same flutter as the start they are blended into.
        const float flutter = 1.0f + 0.12f * std::sin(2 * std::numbers::pi_v<float> * slow * t) +
                              0.06f * std::sin(2 * std::numbers::pi_v<float> * fast * t);
        hiss[i] *= flutter;
    }
    // Folding comes before ToPcm so that the peak is measured on the samples that remain.
    return AudioClip("WaterSpray", ToPcm(LoopSeamless(std::move(hiss), fade), amplitude), 1, sampleRate);
}

AudioClip AudioClip::Splash(float seconds, float amplitude, uint32_t seed, int sampleRate) {
    const size_t frames = FramesFor(seconds, sampleRate);
    if (frames == 0)
        return AudioClip("Splash", {}, 1, sampleRate);
    const size_t fade = frames / 8;
    NoiseSource noise(seed);
    // `body`, `drops` and the droplet moments draw on one generator in turn; changing the order of
    // the draws changes the clip a seed gives.
    std::vector<float> body = BandNoise(frames + fade, 150.0f, 2500.0f, noise, sampleRate);
    std::vector<float> drops = BandNoise(frames + fade, 800.0f, 5000.0f, noise, sampleRate);
    // Droplets: short bursts of brighter noise at random moments, each dying away in a few milliseconds.
    const float decay = std::exp(-1.0f / (0.012f * static_cast<float>(sampleRate)));
    const float burstChance = 35.0f / static_cast<float>(sampleRate); // about 35 droplets a second
    float envelope = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        // Next is mapped from -1..1 to 0..1 before the comparison. At 22050 Hz the chance is about
        // 0.0016 per frame.
        if ((noise.Next() + 1.0f) * 0.5f < burstChance)
            envelope = 0.6f + 0.4f * (noise.Next() + 1.0f) * 0.5f;
        // A new droplet replaces the envelope with a level of 0.6 to 1 instead of adding to it, so
        // close droplets cannot pile up.
        envelope *= decay;
        body[i] = body[i] * 0.8f + drops[i] * envelope * 1.5f;
    }
    return AudioClip("Splash", ToPcm(LoopSeamless(std::move(body), fade), amplitude), 1, sampleRate);
}

AudioClip AudioClip::Click(float seconds, float amplitude, uint32_t seed, int sampleRate) {
    const size_t frames = FramesFor(seconds, sampleRate);
    NoiseSource noise(seed);
    std::vector<float> samples(frames);
    const double step = 2.0 * std::numbers::pi * 1800.0 / sampleRate;
    for (size_t i = 0; i < frames; ++i) {
        // Time in seconds: the envelope climbs from 0 over the first millisecond, which avoids a
        // jump at the start, while the exponential takes it down to about 0.002 by 50 ms.
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        // A few milliseconds of ring: soft, not a snap.
        const float envelope = std::exp(-t / 0.008f) * std::min(1.0f, t / 0.001f);
        samples[i] =
            envelope * (static_cast<float>(std::sin(step * static_cast<double>(i))) + 0.25f * noise.Next());
    }
    return AudioClip("Click", ToPcm(samples, amplitude), 1, sampleRate);
}

AudioClip AudioClip::Jingle(float seconds, float amplitude, int sampleRate) {
    std::vector<float> samples(FramesFor(seconds, sampleRate));
    // C, E, G and the C above, an eighth of a second apart; the last one rings on.
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (size_t n = 0; n < std::size(notes); ++n) {
        // At 22050 Hz the notes start at frames 0, 2756, 5512 and 8268. In a clip too short for
        // all four, the later ones are left out.
        const size_t start = static_cast<size_t>(0.125 * static_cast<double>(n) * sampleRate);
        if (start < samples.size())
            AddNote(samples, notes[n], start, n + 1 == std::size(notes) ? 0.3f : 0.09f, sampleRate);
    }
    // The last 40 ms fade out, so the clip ends without a click of its own.
    const size_t fade = std::min(samples.size(), FramesFor(0.04f, sampleRate));
    // Walks backwards from the end: the last sample is multiplied by 0, and the factor grows
    // towards 1 going back. An empty clip has a fade of 0 and skips the loop.
    for (size_t i = 0; i < fade; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return AudioClip("Jingle", ToPcm(samples, amplitude), 1, sampleRate);
}

AudioClip AudioClip::MusicLoop(float barSeconds, float amplitude, int sampleRate) {
    // Each bar: its chord's three notes (Hz) and four plucks of the tune.
    struct Bar {
        float chord[3];
        float tune[4];
    };
    const Bar bars[] = {
        {{261.63f, 329.63f, 392.00f}, {523.25f, 659.25f, 783.99f, 659.25f}}, // C
        {{246.94f, 293.66f, 392.00f}, {587.33f, 783.99f, 987.77f, 783.99f}}, // G
        {{220.00f, 261.63f, 329.63f}, {523.25f, 659.25f, 880.00f, 659.25f}}, // A minor
        {{174.61f, 220.00f, 261.63f}, {523.25f, 698.46f, 880.00f, 698.46f}}, // F
    };
    const size_t barFrames = FramesFor(barSeconds, sampleRate);
    std::vector<float> samples(barFrames * std::size(bars));
    for (size_t b = 0; b < std::size(bars); ++b) {
        const size_t start = b * barFrames;
        for (size_t i = 0; i < barFrames; ++i) {
            // A sine swell over the bar: silent at both ends, so neighbouring bars meet without a step.
            const double t = static_cast<double>(i) / sampleRate;
            const float swell =
                static_cast<float>(std::sin(std::numbers::pi * static_cast<double>(i) / barFrames));
            float chord = 0;
            for (float f : bars[b].chord)
                chord += static_cast<float>(std::sin(2.0 * std::numbers::pi * f * t));
            samples[start + i] += 0.18f * swell * chord;
        }
        // The tune's last pluck of a bar is left out near its end, so nothing rings over into silence.
        for (size_t n = 0; n < std::size(bars[b].tune); ++n) {
            std::vector<float> pluck(barFrames - n * barFrames / 4);
            AddNote(pluck, bars[b].tune[n], 0, 0.18f, sampleRate);
            const size_t at = start + n * barFrames / 4;
            for (size_t i = 0; i < pluck.size() && at + i < samples.size(); ++i)
                samples[at + i] += 0.35f * pluck[i];
        }
    }
    // The loop's last 30 ms fade out, so its seam is silent whatever the last pluck left.
    const size_t fade = std::min(samples.size(), FramesFor(0.03f, sampleRate));
    for (size_t i = 0; i < fade; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return AudioClip("Music", ToPcm(samples, amplitude), 1, sampleRate);
}

} // namespace Engine
