// Building the levels' meshes and trees: the opening one for the loading screen, the next one behind play.
#include "App/Scenes/LevelPreparation.h"

#include "Engine/Base/Worker.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/CollisionMesh.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/PointBlockTree.h"
#include "Game/Cleaner.h"
#include "Game/PlayerController.h"
#include "Game/PlayerMovement.h"
#include "Levels/LevelMesh.h"

namespace App {

namespace {

LevelBuild BuildLevel(const LevelEntry& entry, Engine::SceneLoadProgress* progress) {
    MeshData data = LevelMesh::Build(entry); // shapes and models were checked at load
    data.SortSpatially();
    Engine::CollisionMeshData collision{data.positions, data.indices};
    std::shared_ptr<Engine::Mesh> mesh = LevelMesh::ToMesh(std::move(data), entry.name);
    mesh->SetAllColors(Cleaner::DIRT_COLOR);
    mesh->SetPointTree(Engine::PointBlockTree::Build(mesh->Positions()));
    if (progress != nullptr)
        progress->Report(0.5f);
    LevelBuild built{mesh, Engine::CollisionMesh::Build(std::move(collision))};
    if (progress != nullptr)
        progress->Report(1.0f);
    return built;
}

} // namespace

// Heavy work for the loading screen: the opening level's meshes and trees, and only those, are built
// now. The others are built on demand (a level starts the next one's build on a thread of its own), so
// only the levels a session reaches take memory, and never several builds' scratch data at once.
PreparedLevels LevelPreparation::Prepare(const LevelCatalogue& catalogue, size_t openingLevel,
                                         Engine::SceneLoadProgress& progress) {
    const std::vector<LevelEntry>& levels = catalogue.levels;
    PreparedLevels prepared(levels.size());
    if (levels.empty())
        return prepared;
    const size_t opening = openingLevel < levels.size() ? openingLevel : 0;
    std::promise<LevelBuild> first;
    first.set_value(BuildLevel(levels[opening], &progress));
    prepared[opening] = {levels[opening], first.get_future().share()};
    for (size_t i = 0; i < levels.size(); ++i)
        if (i != opening)
            prepared[i] = {levels[i],
                           std::async(std::launch::deferred, BuildLevel, levels[i], nullptr).share()};
    return prepared;
}

// The level after it is built behind it, on a worker: the game joins it at that level's start.
// The prefetch's worker waits for that build when it is dropped.
Engine::Prefab LevelPreparation::Prefab(const PreparedLevel& level, const PreparedLevel& next) {
    auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Grime, glm::vec4(1));
    auto prefetch = std::make_shared<Engine::Worker>();
    return Engine::Prefab{level.entry.name, glm::vec3(0), glm::quat(1, 0, 0, 0), glm::vec3(1),
                          [level, next = next.build, prefetch, material](Engine::SceneObject& root) {
                              // Waits here, at a fixed point of the game, if this level is still being built.
                              const LevelBuild& built = level.build.get();
                              if (!prefetch->Joinable())
                                  prefetch->Start([next] { next.wait(); });
                              root.SetTag(PlayerController::TARGET_TAG);
                              root.AddComponent<Engine::MeshRenderer>(built.mesh, material);
                              root.AddComponent<Engine::MeshCollider>(built.collider);
                              root.AddComponent<PlayerMovement>().rotationSpeed = level.entry.rotationSpeed;
                          }};
}

} // namespace App
