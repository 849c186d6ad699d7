// The background music: a synthesised loop played under the effects, switched under "Music" in the
// preferences store (on when absent). The sound switch (the mixer) silences it with everything else.
#pragma once

#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

class MusicPlayer : public Engine::Component {
public:
    static constexpr const char* MUSIC_KEY = "Music";
    // Well under the water's 0.5 on target: the music sits beneath the effects.
    static constexpr float VOLUME = 0.22f;

    // Scene data: a looping source with the music clip.
    Engine::Handle<Engine::AudioSource> source;

    bool On() const;
    // Stores 1 or 0 at once and starts or stops the loop.
    void SetOn(bool on);

protected:
    void OnStart() override { Apply(); }

private:
    void Apply();
};
