// The game's short sounds: a soft click for every button of the scene's UI and a jingle with the win's
// confetti. They play through the main mixer, so its "Volume" and the sound switch apply to them.
#pragma once

#include "Engine/Audio/AudioSource.h"
#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

#include <vector>

class SoundEffects : public Engine::Component {
public:
    // The jingle's source volume: its notes as loud as the water on target (spray and splash together).
    static constexpr float JINGLE_VOLUME = 0.55f;

    // Scene data: one-shot sources.
    Engine::Handle<Engine::AudioSource> click;
    Engine::Handle<Engine::AudioSource> winJingle;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Every button of the scene by then, shown or hidden, clicks.
    void OnStart() override;

private:
    static void Play(const Engine::Handle<Engine::AudioSource>& source);

    std::vector<Engine::Subscription> m_Subscriptions; // to the game's signals, held while enabled
};
