// The sound switch.
#include "Game/SoundManager.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"

// Keeps a stored number, the mixer's level and two icons in step. The setter writes the number and
// the mixer but not the icons; SetSound() reads the number back and applies it to all of them, so
// ChangeSound() calls both.
bool SoundManager::Sound() const {
    return GetRuntime().Prefs().GetInt(SOUND_KEY, 1) == 1;
}

void SoundManager::Sound(bool on) {
    GetRuntime().Prefs().SetInt(SOUND_KEY, on ? 1 : 0);
    ApplyVolume(on);
}

void SoundManager::OnStart() {
    if (mainMixer == nullptr)
        mainMixer = &GetRuntime().EnsureSystem<Engine::AudioSystem>().MainMixer();
    SetSound();
}

void SoundManager::SetSound() {
    const bool on = Sound();
    ApplyVolume(on);
    if (Engine::SceneObject* icon = soundOn.Get())
        icon->SetActive(on);
    if (Engine::SceneObject* icon = soundOff.Get())
        icon->SetActive(!on);
}

void SoundManager::ChangeSound() {
    Sound(!Sound());
    SetSound();
}

void SoundManager::ApplyVolume(bool on) {
    // Until OnStart() finds a mixer a switch is only stored; OnStart() then applies it.
    if (mainMixer != nullptr)
        mainMixer->SetFloat(Engine::AudioMixer::VOLUME_PARAMETER, on ? VOLUME_ON : VOLUME_OFF);
}
