// The game's scenes by build index.
#include "App/SceneCatalogue.h"

#include "Engine/Core/Runtime.h"

namespace App {

void SceneCatalogue::Register(Engine::Runtime& runtime, GameSceneOptions options) {
    runtime.RegisterScene(GameScene::LOADING_BUILD_INDEX, GameScene::Loading());
    runtime.RegisterScene(GameScene::GAME_BUILD_INDEX, GameScene::Game(std::move(options)));
}

} // namespace App
