// The game's scenes by build index.
#include "App/Scenes/SceneCatalogue.h"

#include "Engine/Core/Runtime.h"
#include "Game/GameManager.h"

namespace App {

void SceneCatalogue::Register(Engine::Runtime& runtime, GameSceneOptions options) {
    // The stored level number, as the game manager will read it (out of range: the first level).
    const int stored = runtime.Prefs().GetInt(GameManager::LEVEL_KEY, 1);
    const size_t count = options.levels.levels.size();
    options.openingLevel =
        stored >= 1 && static_cast<size_t>(stored) <= count ? static_cast<size_t>(stored - 1) : 0;
    runtime.RegisterScene(GameScene::LOADING_BUILD_INDEX, GameScene::Loading());
    runtime.RegisterScene(GameScene::GAME_BUILD_INDEX, GameScene::Game(std::move(options)));
}

} // namespace App
