// The game scene's canvas: the play area a finger sprays on, the aim mark, the waiting hint's arrows, the
// HUD during play (level, stars, progress bar, percentage, perfect badge, next-level button), the result
// screen, and the sound switch, placed by the screen's layout.
#pragma once

class CameraFit;
class GameManager;
class PlayerController;

namespace Engine {
class Scene;
} // namespace Engine

namespace App {

class Hud {
public:
    // Builds the canvas into `scene`, wired to the scene's game manager, player controller and camera fit.
    static void Build(Engine::Scene& scene, GameManager& manager, PlayerController& player, CameraFit& fit);
};

} // namespace App
