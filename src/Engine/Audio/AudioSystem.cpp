// Opens the SDL_mixer device (falling back to SDL's dummy driver) or mixes on the frames' clock, hands out
// channels and applies volumes.
#include "Engine/Audio/AudioSystem.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Base/Clock.h"
#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace Engine {

// Sounds reach the output by one of two paths chosen at construction: SDL_mixer channels on a
// device, or FrameChannel records that AfterFrameStep moves on by the virtual clock. A source uses
// the same calls on both, in the order Register, Prepare, AcquireChannel, SetVolume, Play, and its
// channel number indexes m_ChannelOwners as well as the mixer's channels or m_FrameChannels. With
// neither path there are no channels and HasDevice is false. The assertion ties the two volume
// scales together, as SetVolume hands its value to Mix_Volume unchanged.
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

// The output frames in `seconds` of the clock.
int64_t FramesAt(double seconds) {
    // Rounds the absolute time, not each frame's step, so rounding errors do not add up: at 144
    // frames a second three steps give 919 (918.75), where three steps rounded singly would give
    // 918.
    return std::llround(seconds * AudioSystem::FREQUENCY);
}

constexpr size_t FRAME_BYTES = sizeof(int16_t) * AudioSystem::CHANNELS;

} // namespace

// The body runs before pcm is destroyed, which the chunk points into without owning. The pointer
// is null on the frames' clock and after a failed load.
AudioSystem::Sound::~Sound() {
    // Halts any device channel still playing it before the samples go.
    if (chunk != nullptr)
        Mix_FreeChunk(chunk);
}

AudioSystem::AudioSystem() {
    m_Mixer.SetChangedHandler([this] { ApplyVolumes(); });
    OpenDevice();
}

AudioSystem::AudioSystem(Runtime& runtime) {
    m_Mixer.SetChangedHandler([this] { ApplyVolumes(); });
    if (dynamic_cast<const VirtualClock*>(&runtime.Clock()) == nullptr) {
        OpenDevice();
        return;
    }
    m_OnFrameClock = true;
    // Counts from the present, so time that passed before the system existed is not mixed in its
    // first frame.
    m_MixedFrames = FramesAt(runtime.GetTime().RealtimeSinceStartup());
    m_ChannelOwners.assign(FIRST_CHANNEL_COUNT, nullptr);
    m_FrameChannels.resize(FIRST_CHANNEL_COUNT);
}

void AudioSystem::OpenDevice() {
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
            // SDL picks the driver when the subsystem starts, so it is shut down here for the
            // dummy hint below to count.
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
    // Set only after a successful opening and cleared in the destructor, so a system that stayed
    // silent does not block the next one.
    s_DeviceTaken = true;
    if (const char* driver = SDL_GetCurrentAudioDriver())
        m_Driver = driver;
    Mix_AllocateChannels(FIRST_CHANNEL_COUNT);
    m_ChannelOwners.assign(FIRST_CHANNEL_COUNT, nullptr);
    Mix_SetPostMix(&AudioSystem::PostMix, this);
}

// By now the sources' weak pointers no longer lock, so they cannot give anything back themselves.
// Detaching them frees their chunks while the mixer is still open; the callback, which uses this
// object, goes before the device, and the mixer closes before the SDL subsystem under it.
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
    for (FrameChannel& channel : m_FrameChannels)
        channel.held = paused;
    if (!m_DeviceOpen)
        return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void AudioSystem::AfterFrameStep(Runtime& runtime) {
    if (!m_OnFrameClock)
        return;
    const int64_t due = FramesAt(runtime.GetTime().RealtimeSinceStartup());
    // When the clock moved by too little for a new output frame, no buffer is counted;
    // m_MixedFrames stays put, so the remainder is mixed later.
    if (due <= m_MixedFrames)
        return;
    MixFrames(static_cast<size_t>(due - m_MixedFrames));
    m_MixedFrames = due;
}

// A clock that jumps (a test moving it by days) moves the channels on by all of that time; only its last
// second is kept as the latest buffer.
void AudioSystem::MixFrames(size_t frames) {
    // A jump of 3 s is 132300 frames or 529200 bytes: the last 176400 form the kept buffer and
    // 352800 are skipped. A loop of 100000 bytes at position 0 then enters the buffer at 52800 and
    // leaves it at 29200.
    m_LastBytes = std::min<size_t>(frames, FREQUENCY) * FRAME_BYTES;
    const size_t skipped = frames * FRAME_BYTES - m_LastBytes;
    m_LastParts.clear();
    for (FrameChannel& channel : m_FrameChannels) {
        if (!channel.sound || channel.held)
            continue;
        const size_t size = channel.sound->pcm.size();
        if (!channel.loop && skipped >= size - channel.position) {
            channel.sound.reset();
            continue;
        }
        channel.position = (channel.position + skipped) % size;
        // The part shares ownership of the sound, so its samples can still be mixed after the
        // channel or the source has let go of it.
        m_LastParts.push_back({channel.sound, channel.position, channel.loop, channel.volume});
        if (!channel.loop && m_LastBytes >= size - channel.position) {
            channel.sound.reset(); // played to its last sample
            channel.position = 0;
        } else {
            channel.position = (channel.position + m_LastBytes) % size;
        }
    }
    m_LastUnmade = true;
    m_MixedBuffers.fetch_add(1);
}

// The latest buffer on the frames' clock made as SDL_mixer makes a buffer of the device: silence, then each
// part added at its volume (SDL's own mixing arithmetic), a loop starting over at its end.
int AudioSystem::LastBufferPeak() const {
    // On a device this flag stays false and the peak comes from PostMix. On the frames' clock the
    // first read makes the samples and stores the peak, which later reads return until the next
    // MixFrames.
    if (!m_LastUnmade)
        return m_LastPeak.load();
    m_LastUnmade = false;
    std::vector<uint8_t> buffer(m_LastParts.empty() ? 0 : m_LastBytes, 0);
    for (const MixedPart& part : m_LastParts) {
        const std::vector<uint8_t>& pcm = part.sound->pcm;
        size_t position = part.position;
        for (size_t offset = 0; offset < buffer.size();) {
            // Runs to whichever ends first, the sound or the buffer: a loop of 100000 bytes from
            // position 52800 fills 176400 bytes in runs of 47200, 100000 and 29200.
            const size_t length = std::min(pcm.size() - position, buffer.size() - offset);
            SDL_MixAudioFormat(buffer.data() + offset, pcm.data() + position, AUDIO_S16SYS,
                               static_cast<Uint32>(length), part.volume);
            offset += length;
            position += length;
            if (position == pcm.size()) {
                if (!part.loop)
                    break;
                position = 0;
            }
        }
    }
    const int peak = Peak(buffer.data(), static_cast<int>(buffer.size()));
    m_LastParts.clear();
    m_LastPeak.store(peak);
    return peak;
}

void AudioSystem::Register(AudioSource& source) {
    if (std::find(m_Sources.begin(), m_Sources.end(), &source) == m_Sources.end())
        m_Sources.push_back(&source);
    // Needs the system to be owned by a shared_ptr; otherwise the source gets an empty pointer
    // that never locks.
    source.m_System = weak_from_this();
}

void AudioSystem::Unregister(AudioSource& source) {
    std::erase(m_Sources, &source);
    for (AudioSource*& owner : m_ChannelOwners)
        if (owner == &source)
            owner = nullptr;
}

int AudioSystem::AcquireChannel(AudioSource& source) {
    if (!HasDevice())
        return -1;
    auto free = std::find(m_ChannelOwners.begin(), m_ChannelOwners.end(), nullptr);
    if (free == m_ChannelOwners.end()) {
        // Doubling, first from 16 to 32, keeps the channel numbers already handed out. The search
        // is repeated below because the resize invalidates the iterator.
        const size_t count = m_ChannelOwners.size() * 2;
        if (m_OnFrameClock) {
            FrameChannel fresh;
            fresh.held = m_Paused;
            m_FrameChannels.resize(count, fresh);
        } else {
            Mix_AllocateChannels(static_cast<int>(count));
        }
        m_ChannelOwners.resize(count, nullptr);
        free = std::find(m_ChannelOwners.begin(), m_ChannelOwners.end(), nullptr);
    }
    *free = &source;
    return static_cast<int>(free - m_ChannelOwners.begin());
}

void AudioSystem::ReleaseChannel(int channel) {
    if (channel < 0 || static_cast<size_t>(channel) >= m_ChannelOwners.size())
        return;
    Halt(channel);
    m_ChannelOwners[static_cast<size_t>(channel)] = nullptr;
}

std::shared_ptr<const AudioSystem::Sound> AudioSystem::Prepare(const AudioClip& clip) const {
    int frequency = FREQUENCY, channels = CHANNELS;
    Uint16 format = AUDIO_S16SYS;
    // The device may have opened at another rate or channel count than asked for; the frames'
    // clock keeps the constants.
    if (m_DeviceOpen)
        Mix_QuerySpec(&frequency, &format, &channels);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()), clip.SampleRate(), format,
                          static_cast<Uint8>(channels), frequency) < 0) {
        LogError("Cannot convert the sound " + clip.Name() + ": " + SDL_GetError());
        return nullptr;
    }
    auto sound = std::make_shared<Sound>();
    const size_t bytes = clip.Samples().size() * sizeof(int16_t);
    // SDL converts in place and may need len_mult times the input on the way. A mono clip at 22050
    // Hz grows about fourfold for stereo at 44100 Hz; len_cvt then tells the size really filled.
    sound->pcm.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(sound->pcm.data(), clip.Samples().data(), bytes);
    size_t length = bytes;
    if (cvt.needed) {
        cvt.buf = sound->pcm.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            LogError("Cannot convert the sound " + clip.Name() + ": " + SDL_GetError());
            return nullptr;
        }
        length = static_cast<size_t>(cvt.len_cvt);
    }
    if (m_OnFrameClock) {
        // Trims a partial frame (10 bytes become 8). An empty result is refused, since MixFrames
        // takes positions modulo the size.
        sound->pcm.resize(length - length % FRAME_BYTES);
        if (sound->pcm.empty()) {
            LogError("Cannot load the sound " + clip.Name() + ": no whole frame of samples");
            return nullptr;
        }
        return sound;
    }
    // The chunk points at pcm instead of copying it, so the vector must not be resized from here
    // on; passing the length leaves out the spare room behind the samples.
    sound->chunk = Mix_QuickLoad_RAW(sound->pcm.data(), static_cast<Uint32>(length));
    if (sound->chunk == nullptr) {
        LogError("Cannot load the sound " + clip.Name() + ": " + Mix_GetError());
        return nullptr;
    }
    return sound;
}

bool AudioSystem::Play(int channel, std::shared_ptr<const Sound> sound, bool loop) {
    if (m_OnFrameClock) {
        FrameChannel& frameChannel = m_FrameChannels[static_cast<size_t>(channel)];
        frameChannel.sound = std::move(sound);
        frameChannel.position = 0;
        frameChannel.loop = loop;
        frameChannel.held = m_Paused;
        return true;
    }
    if (Mix_PlayChannel(channel, sound->chunk, loop ? -1 : 0) < 0)
        return false;
    if (m_Paused)
        Mix_Pause(channel); // started behind a hidden window: heard once it shows again
    return true;
}

void AudioSystem::Halt(int channel) {
    if (m_OnFrameClock)
        m_FrameChannels[static_cast<size_t>(channel)].sound.reset();
    else if (m_DeviceOpen)
        Mix_HaltChannel(channel);
}

void AudioSystem::SetVolume(int channel, int volume) {
    if (m_OnFrameClock)
        m_FrameChannels[static_cast<size_t>(channel)].volume = volume;
    else if (m_DeviceOpen)
        Mix_Volume(channel, volume);
}

bool AudioSystem::Plays(int channel, const Sound& sound) const {
    if (m_OnFrameClock)
        return m_FrameChannels[static_cast<size_t>(channel)].sound.get() == &sound;
    // A finished channel still reports its last chunk, so the chunk alone does not prove that it
    // plays.
    return Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == sound.chunk;
}

void AudioSystem::ApplyVolumes() {
    const float gain = m_Mixer.Gain();
    for (AudioSource* source : m_Sources)
        source->ApplyVolume(gain);
}

int AudioSystem::Peak(const uint8_t* stream, int length) {
    int peak = 0;
    // The output is 16-bit samples; the dummy driver never changes that.
    for (int i = 0; i + 1 < length; i += 2) {
        int16_t sample;
        std::memcpy(&sample, stream + i, sizeof sample);
        // Widened to int first, as the magnitude of -32768 does not fit in 16 bits; the peak can
        // therefore reach 32768.
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

// SDL calls this on its audio thread, so it touches only the two atomics; the other members are
// used without a lock.
void AudioSystem::PostMix(void* self, uint8_t* stream, int length) {
    auto* system = static_cast<AudioSystem*>(self);
    system->m_LastPeak.store(Peak(stream, length));
    system->m_MixedBuffers.fetch_add(1);
}

} // namespace Engine
