// The two scenes of the game, built from data: the loading scene (build index 0) and the game scene
// (build index 1) with the event hub and its controllers, the developer tools, the gameplay objects and
// the canvas.
#pragma once

#include "App/Scenes/GameSounds.h"
#include "App/Scenes/LevelPreparation.h"
#include "Engine/Core/SceneLoad.h"
#include "Levels/LevelCatalogue.h"

#include <memory>

namespace Tavo {
struct GameConfig;
struct ServicesConfig;
} // namespace Tavo

namespace App {

struct GameSceneOptions {
    std::shared_ptr<Tavo::ServicesConfig> services;
    std::shared_ptr<Tavo::GameConfig> game;
    LevelCatalogue levels;
    // The level (index into `levels`) the game opens first: its preparation comes first, and the loading
    // scene waits for that one only. A hint read from the store before loading; any value is safe.
    size_t openingLevel = 0;
};

// What the game scene's preparation step hands its build.
struct PreparedGame {
    PreparedLevels levels;
    GameSounds sounds;
};

class GameScene {
public:
    static constexpr int LOADING_BUILD_INDEX = 0;
    static constexpr int GAME_BUILD_INDEX = 1;

    static Engine::SceneDefinition Loading();
    // The level meshes and their colliders: the opening level's in the preparation step, on the loader's
    // worker thread (the sounds beside it, on a worker of their own); each other level's on a thread of its
    // own while the level before it is played.
    static Engine::SceneDefinition Game(GameSceneOptions options);
    // The game scene's preparation step: returns once the opening level is built.
    static PreparedLevels PrepareLevels(const GameSceneOptions& options, Engine::SceneLoadProgress& progress);
};

} // namespace App
