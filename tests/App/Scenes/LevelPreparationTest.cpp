// Levels before play: the opening one built at once, each next one built behind the level before it.
#include "App/Scenes/LevelPreparation.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Render/Mesh.h"
#include "Levels/LevelShapes.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

TEST(LevelPreparationTest, SpawningALevelBuildsTheNextOneOnAWorkerNotOnTheMainThread) {
    Testing::TestWorld world;
    world.AddScene(0, [](Engine::Scene&) {});
    App::LevelCatalogue catalogue;
    for (size_t i = 0; i < 2; ++i) {
        App::LevelEntry entry;
        entry.name = entry.shape = App::LevelShapes::Names().at(i);
        catalogue.levels.push_back(entry);
    }
    Engine::SceneLoadProgress progress;
    const App::PreparedLevels levels = App::LevelPreparation::Prepare(catalogue, 0, progress);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].build.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(levels[1].build.wait_for(std::chrono::seconds(0)), std::future_status::deferred);
    {
        const Engine::Prefab first = App::LevelPreparation::Prefab(levels[0], levels[1]);
        world.Runtime().Instantiate(first);
    } // the prefab goes; its worker ends the build it started first
    // Nothing on this thread waited for the second level, so only the worker can have built it.
    ASSERT_EQ(levels[1].build.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_GT(levels[1].build.get().mesh->VertexCount(), 0u);
}

} // namespace
