// The sound switch: kept under "Sound" in the preferences store and applied to the mixer and the icons.
#pragma once

#include "Engine/Audio/AudioMixer.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

namespace Engine {
class SceneObject;
}

class SoundManager : public Engine::Component {
public:
    static constexpr const char* SOUND_KEY = "Sound";
    static constexpr float VOLUME_ON = 0.0f; // decibels
    static constexpr float VOLUME_OFF = -80.0f;

    Engine::Handle<Engine::SceneObject> soundOn;  // shown while sound is on
    Engine::Handle<Engine::SceneObject> soundOff; // shown while sound is off
    // The mixer with the "Volume" parameter; the runtime's main mixer when left unset at start.
    Engine::AudioMixer* mainMixer = nullptr;

    // On exactly when the stored value is 1 (1 when absent).
    bool Sound() const;
    // Stores 1 or 0 and sets the mixer.
    void Sound(bool on);

    // Applies the stored switch to the mixer and the icons.
    void SetSound();
    // The sound button.
    void ChangeSound();

protected:
    void OnStart() override;

private:
    void ApplyVolume(bool on);
};
