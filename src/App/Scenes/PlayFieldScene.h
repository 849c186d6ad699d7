// The game scene's 3D part: the ground and its contact shadow, the camera rig that frames each level, the
// water gun held before the camera, the splash, mud and confetti effects, the sounds, the game manager
// with every level's object, and the player with the cleaner and the water-gun controller.
#pragma once

#include "App/Scenes/GameSounds.h"
#include "App/Scenes/LevelPreparation.h"

class CameraFit;
class GameManager;
class PlayerController;

namespace Engine {
class Camera;
class Scene;
class SceneObject;
} // namespace Engine

namespace App {

class PlayFieldScene {
public:
    // Builds the play field into `scene` and hands back its game manager, player controller and the
    // camera rig's fit (the screen's layout sets the region it frames the object in).
    static void Build(Engine::Scene& scene, const PreparedLevels& levels, const GameSounds& sounds,
                      GameManager*& manager, PlayerController*& player, CameraFit*& cameraFit);
    // Makes `object` the main camera, with the field of view `fieldOfView` (degrees).
    static Engine::Camera& MakeCamera(Engine::SceneObject& object, float fieldOfView);
};

} // namespace App
