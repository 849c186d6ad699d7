// The game's scenes by build index.
#pragma once

namespace Engine {
class Runtime;
}

namespace App {

class SceneCatalogue {
public:
    static void Register(Engine::Runtime& runtime);
};

} // namespace App
