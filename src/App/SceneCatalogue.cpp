// The game's scenes by build index.
#include "App/SceneCatalogue.h"

#include "Engine/Core/Runtime.h"

namespace App {

void SceneCatalogue::Register(Engine::Runtime& runtime) {
    // Until the game's scenes exist: one empty scene.
    runtime.RegisterScene(0, Engine::SceneDefinition{"Empty", nullptr, nullptr});
}

} // namespace App
