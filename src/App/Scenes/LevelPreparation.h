// The game scene's levels before play: each level's mesh (vertices in spatial order, with the point tree
// the cleaner walks) and its ray-cast tree, the opening level's built while the loading screen shows,
// each other level's built behind the level before it.
#pragma once

#include "Engine/Core/Prefab.h"
#include "Engine/Core/SceneLoad.h"
#include "Levels/LevelCatalogue.h"

#include <future>
#include <memory>
#include <vector>

namespace Engine {
class CollisionMesh;
class Mesh;
} // namespace Engine

namespace App {

// A level's mesh (vertices in spatial order, with its point tree for the cleaner) and its ray-cast tree.
struct LevelBuild {
    std::shared_ptr<Engine::Mesh> mesh;
    std::shared_ptr<const Engine::CollisionMesh> collider;
};
struct PreparedLevel {
    LevelEntry entry;
    // Ready for the opening level; the others are built by whoever waits for them first (the game
    // builds the next level behind the current one).
    std::shared_future<LevelBuild> build;
};
using PreparedLevels = std::vector<PreparedLevel>;

class LevelPreparation {
public:
    // Builds the opening level (`openingLevel`, out of range: the first) now, reporting to `progress`,
    // and leaves every other level to be built when first waited for.
    static PreparedLevels Prepare(const LevelCatalogue& levels, size_t openingLevel,
                                  Engine::SceneLoadProgress& progress);
    // The level's object as the game manager spawns it; spawning it starts `next`'s build on a worker.
    static Engine::Prefab Prefab(const PreparedLevel& level, const PreparedLevel& next);
};

} // namespace App
