// The game's scenes by build index.
#pragma once

#include "App/Scenes/GameScene.h"

namespace Engine {
class Runtime;
}

namespace App {

class SceneCatalogue {
public:
    static void Register(Engine::Runtime& runtime, GameSceneOptions options);
};

} // namespace App
