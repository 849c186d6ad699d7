// The game's scenes by build index.
#pragma once

#include "App/GameScene.h"

namespace Engine {
class Runtime;
}

namespace App {

class SceneCatalogue {
public:
    static void Register(Engine::Runtime& runtime, GameSceneOptions options);
};

} // namespace App
