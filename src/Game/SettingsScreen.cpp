// The settings switches.
#include "Game/SettingsScreen.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Storage/Preferences.h"
#include "Game/HapticFeedback.h"
#include "Game/MusicPlayer.h"
#include "Game/SoundManager.h"

#include <string>

namespace {

void Show(const Engine::Handle<Engine::UIText>& label, const char* name, bool on) {
    if (Engine::UIText* text = label.Get())
        text->SetText(std::string(name) + (on ? ": ON" : ": OFF"));
}

} // namespace

void SettingsScreen::ToggleSound() {
    if (SoundManager* s = sound.Get()) {
        s->ChangeSound();            // the speaker button's own path: the store, the mixer, the icon
        GetRuntime().Prefs().Save(); // and on disk at once, as the panel's other switches
    }
    Refresh();
}

void SettingsScreen::ToggleMusic() {
    if (MusicPlayer* m = music.Get())
        m->SetOn(!m->On());
    Refresh();
}

void SettingsScreen::ToggleHaptics() {
    if (HapticFeedback* h = haptics.Get())
        h->SetOn(!h->On());
    Refresh();
}

void SettingsScreen::Refresh() {
    if (const SoundManager* s = sound.Get())
        Show(soundLabel, "SOUND", s->Sound());
    if (const MusicPlayer* m = music.Get())
        Show(musicLabel, "MUSIC", m->On());
    if (const HapticFeedback* h = haptics.Get())
        Show(hapticsLabel, "HAPTICS", h->On());
}
