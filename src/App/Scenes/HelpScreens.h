// What helps and suits a player: the first level's hand over the object's room, the music, the haptic
// feedback, and the settings panel (sound, music, haptics) with its button in the play face's button row.
#pragma once

#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Texture2D.h"

#include <memory>

class ScreenLayout;
class SoundManager;

namespace App {

class HelpScreens {
public:
    // `screen` is the layout's Screen node, `gameplay` the play face, `settingsPanel` the panel the screen
    // opens and closes (UIManager::Settings); `sound` is the sound switch, `musicClip` what the music plays.
    static void Build(ScreenLayout& layout, Engine::SceneObject& screen, Engine::SceneObject& gameplay,
                      Engine::SceneObject& settingsPanel, SoundManager& sound,
                      std::shared_ptr<const Engine::AudioClip> musicClip);
    // The hand's picture: a pointing hand, white with a dark outline, its finger tip at the top middle.
    static std::shared_ptr<Engine::Texture2D> HandPicture(int size);
};

} // namespace App
