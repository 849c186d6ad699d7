// The game scene's canvas: the play area a finger sprays on, the aim mark, the waiting hint's arrows, the
// HUD during play (level, stars, progress bar, percentage, perfect badge, next-level button), the result
// screen, and the sound switch, placed by the screen's layout.
#pragma once

#include <memory>

class CameraFit;
class GameManager;
class PlayerController;

namespace Engine {
class AudioClip;
class Scene;
} // namespace Engine

namespace App {

class Hud {
public:
    // Builds the canvas into `scene`, wired to the scene's game manager, player controller and camera fit;
    // `music` is what the music switch plays.
    static void Build(Engine::Scene& scene, GameManager& manager, PlayerController& player, CameraFit& fit,
                      std::shared_ptr<const Engine::AudioClip> music);
};

} // namespace App
