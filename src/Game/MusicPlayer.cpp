// Playing the music loop.
#include "Game/MusicPlayer.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Storage/Preferences.h"

// SetOn stores the switch before calling Apply, which reads it back from the store, so the order
// matters.
bool MusicPlayer::On() const {
    return GetRuntime().Prefs().GetInt(MUSIC_KEY, 1) != 0;
}

void MusicPlayer::SetOn(bool on) {
    Engine::Preferences& prefs = GetRuntime().Prefs();
    prefs.SetInt(MUSIC_KEY, on ? 1 : 0);
    prefs.Save();
    Apply();
}

void MusicPlayer::Apply() {
    Engine::AudioSource* music = source.Get();
    if (music == nullptr)
        return;
    music->SetLoop(true);
    music->SetVolume(VOLUME);
    // Acts only when the source and the switch disagree, so a repeated Apply does not restart a
    // playing loop.
    if (On() && !music->IsPlaying())
        music->Play();
    else if (!On() && music->IsPlaying())
        music->Stop();
}
