// The small scene behaviours: the turntable, the material parameter writer and the looping dissolve-in.
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Primitives.h"
#include "Game/MaterialScroller.h"
#include "Game/PlayerMovement.h"
#include "Game/SpawnEffect.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerMovementTest, TurnsAboutTheLocalVerticalAxisAtItsSpeedInGameTime) {
    Testing::TestWorld world;
    Engine::SceneObject* object = nullptr;
    world.AddScene(0, [&](Engine::Scene& s) {
        object = &s.CreateObject("Turntable");
        object->GetTransform().SetLocalEulerAngles(glm::vec3(0, 10, 0));
        object->AddComponent<PlayerMovement>().rotationSpeed = 30;
    });
    world.Step(1); // the first frame may carry no time
    const float before = object->GetTransform().LocalEulerAngles().y;
    world.Step(60); // one second
    EXPECT_NEAR(object->GetTransform().LocalEulerAngles().y - before, 30.0f, 0.01f);
    world.Runtime().GetTime().SetTimeScale(0);
    world.Step(30);
    EXPECT_NEAR(object->GetTransform().LocalEulerAngles().y - before, 30.0f, 0.01f);
}

TEST(MaterialScrollerTest, WritesTheOffsetIntoTheObjectsOwnMaterialOnly) {
    Testing::TestWorld world;
    auto shared = std::make_shared<Engine::Material>();
    Engine::MeshRenderer* renderer = nullptr;
    world.AddScene(0, [&](Engine::Scene& s) {
        Engine::SceneObject& o = s.CreateObject("Water");
        renderer = &o.AddComponent<Engine::MeshRenderer>(Engine::Primitives::Quad(), shared);
        o.AddComponent<MaterialScroller>().speed = glm::vec2(0.25f, -1);
    });
    world.Step(1);
    EXPECT_TRUE(renderer->OwnsMaterial());
    EXPECT_EQ(renderer->SharedMaterial()->GetVector(Engine::Material::BASE_MAP_ST),
              glm::vec4(0.25f, -1, 0, 0));
    EXPECT_FALSE(shared->HasVector(Engine::Material::BASE_MAP_ST));
}

TEST(SpawnEffectTest, CutoffFollowsTheCurveAndTheEffectReplaysAfterThePause) {
    Testing::TestWorld world;
    Engine::MeshRenderer* renderer = nullptr;
    Engine::ParticleEffect* sparkle = nullptr;
    SpawnEffect* spawn = nullptr;
    world.AddScene(0, [&](Engine::Scene& s) {
        Engine::SceneObject& o = s.CreateObject("Spawner");
        renderer = &o.AddComponent<Engine::MeshRenderer>(Engine::Primitives::Quad(),
                                                         std::make_shared<Engine::Material>());
        sparkle = &o.CreateChild("Sparkle").AddComponent<Engine::ParticleEffect>();
        spawn = &o.AddComponent<SpawnEffect>();
        spawn->spawnEffectTime = 1.0f;
        spawn->pause = 0.5f;
        spawn->fadeIn = AnimationCurve({{0, 0}, {0.5f, 1}, {1, 1}});
    });
    world.Step(1);
    EXPECT_EQ(spawn->Particles(), sparkle);
    EXPECT_FLOAT_EQ(sparkle->Duration(), 1.0f);
    EXPECT_TRUE(sparkle->IsPlaying());
    auto cutoff = [&] { return renderer->SharedMaterial()->GetFloat(Engine::Material::CUTOFF, -1); };
    // A quarter of the way through the effect: the curve is at 0.5.
    world.Host().RunUntil([&] { return spawn->Timer() >= 0.25f; }, 100);
    EXPECT_NEAR(cutoff(), spawn->Timer() * 2, 1e-4f);
    // During the pause the cutoff stays at the curve's end.
    world.Host().RunUntil([&] { return spawn->Timer() >= 1.2f; }, 100);
    EXPECT_FLOAT_EQ(cutoff(), 1.0f);
    // After effect time + pause the timer starts again and the effect is asked to play.
    sparkle->Stop(true);
    world.Host().RunUntil([&] { return spawn->Timer() == 0.0f; }, 100);
    EXPECT_TRUE(sparkle->IsPlaying());
    EXPECT_FLOAT_EQ(cutoff(), 0.0f);
}

} // namespace
