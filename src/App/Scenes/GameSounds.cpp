// Making the game scene's sounds.
#include "App/Scenes/GameSounds.h"

#include "Engine/Audio/AudioSystem.h"

namespace App {

// Synthesises the five clips and converts each to the audio system's frequency and channel count
// before sharing it as const.
GameSounds GameSounds::Make() {
    auto ready = [](const Engine::AudioClip& clip) {
        return std::make_shared<const Engine::AudioClip>(
            clip.Converted(Engine::AudioSystem::FREQUENCY, Engine::AudioSystem::CHANNELS));
    };
    // The fields are filled by position, so this order must follow their declaration: idle, hit,
    // click, jingle, music.
    return GameSounds{ready(Engine::AudioClip::WaterSpray()), ready(Engine::AudioClip::Splash()),
                      ready(Engine::AudioClip::Click()), ready(Engine::AudioClip::Jingle()),
                      ready(Engine::AudioClip::MusicLoop())};
}

} // namespace App
