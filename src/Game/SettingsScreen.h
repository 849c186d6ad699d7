// The settings panel's switches for sound, music and haptics, each stored at once and shown as
// "SOUND: ON" / "SOUND: OFF". The panel itself is opened and closed by the screen (UIManager::Settings).
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/UI/UIText.h"

class HapticFeedback;
class MusicPlayer;
class SoundManager;

class SettingsScreen : public Engine::Component {
public:
    // Scene data.
    Engine::Handle<Engine::UIText> soundLabel;
    Engine::Handle<Engine::UIText> musicLabel;
    Engine::Handle<Engine::UIText> hapticsLabel;
    Engine::Handle<SoundManager> sound;
    Engine::Handle<MusicPlayer> music;
    Engine::Handle<HapticFeedback> haptics;

    void ToggleSound();
    void ToggleMusic();
    void ToggleHaptics();

protected:
    void OnEnable() override { Refresh(); }

private:
    void Refresh();
};
