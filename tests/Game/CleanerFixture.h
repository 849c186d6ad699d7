// A game scene with one level object of fixture vertices, the cleaner with a mud effect, and a record of
// every clean fraction reported and every game over.
#pragma once

#include "GameTestWorld.h"

#include <gtest/gtest.h>

namespace GameTesting {

class CleanerFixture : public ::testing::Test {
protected:
    CleanerFixture() { ResetGameStatics(); }
    ~CleanerFixture() override { ResetGameStatics(); }

    // One level whose object carries `points`; the HUD stays out of the way.
    void Load(std::vector<glm::vec3> points, glm::vec3 position = glm::vec3(0), float radius = 1.0f) {
        sharedMesh = PointMesh(std::move(points));
        SceneOptions options;
        options.templates.push_back(LevelTemplate("Fixture", sharedMesh, position));
        options.withHud = false;
        options.cleaningRadius = radius;
        world.AddScene(1, [this, options](Engine::Scene& s) {
            BuildGameScene(s, options, scene);
            mud = &s.CreateObject("Mud").AddComponent<Engine::ParticleEffect>();
            scene.cleaner->mudParticles = mud->GetHandle<Engine::ParticleEffect>();
        });
        world.Step(1);
        subscriptions.push_back(
            scene.cleaner->OnClean().Subscribe([this](float value) { reported.push_back(value); }));
        subscriptions.push_back(GameManager::OnGameOver().Subscribe([this](int) { ++gameOvers; }));
    }
    const glm::vec4& Color(size_t i) const { return scene.cleaner->Colors().at(i); }
    const Engine::Mesh& ObjectMesh() const {
        return *scene.manager->TargetObject()->GetComponent<Engine::MeshRenderer>()->SharedMesh();
    }

    Testing::TestWorld world;
    GameScene scene;
    std::shared_ptr<Engine::Mesh> sharedMesh;
    Engine::ParticleEffect* mud = nullptr;
    std::vector<float> reported;
    int gameOvers = 0;
    std::vector<Engine::Subscription> subscriptions;
};

} // namespace GameTesting
