// The game scene's sounds, synthesised in code: the water's loops, the click, the win jingle and the music.
#pragma once

#include "Engine/Audio/AudioClip.h"

#include <memory>

namespace App {

struct GameSounds {
    std::shared_ptr<const Engine::AudioClip> waterIdle;
    std::shared_ptr<const Engine::AudioClip> waterHit;
    std::shared_ptr<const Engine::AudioClip> click;
    std::shared_ptr<const Engine::AudioClip> winJingle;
    std::shared_ptr<const Engine::AudioClip> music;

    // Every clip synthesised and converted to the audio device's format: tens of milliseconds of work (the
    // music most), done in the scene's preparation, off the frames, so that neither the scene's build nor
    // a sound's first play stalls a frame. Safe on any thread.
    static GameSounds Make();
};

} // namespace App
