// The small scene behaviours: the turntable, the material parameter writer, the looping dissolve-in, the
// water gun's recoil and the contact shadow under the level's object.
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Primitives.h"
#include "Game/ContactShadow.h"
#include "Game/GunRecoil.h"
#include "Game/MaterialScroller.h"
#include "Game/PlayerMovement.h"
#include "Game/SpawnEffect.h"
#include "GameTestWorld.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerMovementTest, TurnsAboutTheLocalVerticalAxisAtItsSpeedInGameTime) {
    Testing::TestWorld world;
    Engine::SceneObject* object = nullptr;
    world.AddScene(0, [&](Engine::Scene& s) {
        object = &s.CreateObject("Turntable");
        // The turntable starts at 10 degrees and not at zero, so the checks compare the change in
        // angle and show that the turn adds to the angle the object already had. From 10 to about
        // 40 degrees there is no wrap at 360 to handle.
        object->GetTransform().SetLocalEulerAngles(glm::vec3(0, 10, 0));
        object->AddComponent<PlayerMovement>().rotationSpeed = 30;
    });
    world.Step(1); // the first frame may carry no time
    // Read after the first step, so that whatever time that frame carried drops out of the
    // difference.
    const float before = object->GetTransform().LocalEulerAngles().y;
    world.Step(60); // one second
    EXPECT_NEAR(object->GetTransform().LocalEulerAngles().y - before, 30.0f, 0.01f);
    // With the time scale at zero, thirty more frames must add nothing: the total stays at the 30
    // degrees of the one second before. A turn counted in frames or in real time would fail here.
    world.Runtime().GetTime().SetTimeScale(0);
    world.Step(30);
    EXPECT_NEAR(object->GetTransform().LocalEulerAngles().y - before, 30.0f, 0.01f);
}

TEST(MaterialScrollerTest, WritesTheOffsetIntoTheObjectsOwnMaterialOnly) {
    Testing::TestWorld world;
    // The test keeps its own pointer to this material, so that it can still look at it after the
    // renderer has switched to a copy of its own.
    auto shared = std::make_shared<Engine::Material>();
    Engine::MeshRenderer* renderer = nullptr;
    world.AddScene(0, [&](Engine::Scene& s) {
        Engine::SceneObject& o = s.CreateObject("Water");
        renderer = &o.AddComponent<Engine::MeshRenderer>(Engine::Primitives::Quad(), shared);
        o.AddComponent<MaterialScroller>().speed = glm::vec2(0.25f, -1);
    });
    world.Step(1);
    EXPECT_TRUE(renderer->OwnsMaterial());
    // The speed itself is expected, not speed times elapsed time: after one step the vector holds
    // 0.25 and -1 in x and y, with zero in z and w.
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
        // SpawnEffect is not handed this particle effect; the check on Particles() expects it to
        // have found the one on the child by itself.
        sparkle = &o.CreateChild("Sparkle").AddComponent<Engine::ParticleEffect>();
        spawn = &o.AddComponent<SpawnEffect>();
        spawn->spawnEffectTime = 1.0f;
        spawn->pause = 0.5f;
        // The curve climbs from 0 to 1 over the first half and then stays flat. As the effect
        // lasts one second, the timer can be read as curve time: up to 0.5 the cutoff is twice the
        // timer, and after that it is 1.
        spawn->fadeIn = AnimationCurve({{0, 0}, {0.5f, 1}, {1, 1}});
    });
    world.Step(1);
    EXPECT_EQ(spawn->Particles(), sparkle);
    EXPECT_FLOAT_EQ(sparkle->Duration(), 1.0f);
    EXPECT_TRUE(sparkle->IsPlaying());
    // The fallback of -1 lies outside the curve's range of 0 to 1, so a cutoff that was never
    // written cannot pass a check.
    auto cutoff = [&] { return renderer->SharedMaterial()->GetFloat(Engine::Material::CUTOFF, -1); };
    // A quarter of the way through the effect: the curve is at 0.5.
    world.Host().RunUntil([&] { return spawn->Timer() >= 0.25f; }, 100);
    // The run stops at the first frame at or past 0.25, seldom exactly on it, so the expected
    // value is worked out from the actual timer.
    EXPECT_NEAR(cutoff(), spawn->Timer() * 2, 1e-4f);
    // During the pause the cutoff stays at the curve's end.
    world.Host().RunUntil([&] { return spawn->Timer() >= 1.2f; }, 100);
    // A timer of 1.2 lies inside the pause, which runs from the effect's end at 1.0 to the restart
    // at 1.5.
    EXPECT_FLOAT_EQ(cutoff(), 1.0f);
    // After effect time + pause the timer starts again and the effect is asked to play.
    sparkle->Stop(true);
    // The exact comparison with zero works because the restart sets the timer to 0 and does not
    // carry over the time by which the frame went past 1.5.
    world.Host().RunUntil([&] { return spawn->Timer() == 0.0f; }, 100);
    EXPECT_TRUE(sparkle->IsPlaying());
    EXPECT_FLOAT_EQ(cutoff(), 0.0f);
}

TEST(GunRecoilTest, KicksBackWithinItsReachWhileTheStreamRunsAndSettlesWhenItStops) {
    Testing::TestWorld world;
    Engine::SceneObject* model = nullptr;
    Engine::SceneObject* stream = nullptr;
    GunRecoil* recoil = nullptr;
    // No component of the rest position is zero, so a recoil that forgot the starting position and
    // moved about the origin would be caught.
    const glm::vec3 rest(0.1f, 0.2f, 0.3f);
    world.AddScene(0, [&](Engine::Scene& s) {
        auto& gun = s.CreateObject("Gun");
        model = &gun.CreateChild("Model");
        model->GetTransform().SetLocalPosition(rest);
        stream = &gun.CreateChild("Stream");
        stream->SetActive(false);
        recoil = &model->AddComponent<GunRecoil>();
        recoil->stream = stream->GetHandle();
    });
    world.Step(30);
    EXPECT_EQ(model->GetTransform().LocalPosition(), rest);

    stream->SetActive(true);
    // Both start at the far end from what they record, so the samples taken from frame 20 on
    // replace them.
    float deepest = 0, shallowest = 1;
    for (int frame = 0; frame < 60; ++frame) {
        world.Step();
        const glm::vec3 at = model->GetTransform().LocalPosition();
        EXPECT_EQ(glm::vec2(at), glm::vec2(rest)) << "only back along the gun's axis";
        // The kick goes towards negative z, so the distance is rest minus current: at a z of 0.28
        // it would be 0.02. Negative values would mean the gun had moved forward.
        const float back = rest.z - at.z;
        EXPECT_GE(back, 0);
        EXPECT_LE(back, recoil->kick + 1e-6f);
        if (frame >= 20) { // eased in: from here it pulses
            deepest = std::max(deepest, back);
            shallowest = std::min(shallowest, back);
        }
    }
    // A constant offset would pass the range checks above, but its deepest and shallowest values
    // would be equal. A swing of more than a quarter of the kick proves the movement.
    EXPECT_GT(deepest - shallowest, recoil->kick / 4) << "a steady offset, not a kick";

    stream->SetActive(false);
    // The model eases back over several frames, so it gets forty of them and is then compared with
    // a tolerance.
    world.Step(40);
    EXPECT_NEAR(model->GetTransform().LocalPosition().z, rest.z, 1e-4f);
}

TEST(ContactShadowTest, LiesUnderTheLevelObjectTurnedWithItAndSizedByItsFootprint) {
    GameTesting::ResetGameStatics();
    Testing::TestWorld world;
    GameTesting::SceneOptions options;
    // A long box: 4 along x, 1 along z, its centre off the object's origin.
    auto mesh = Engine::Primitives::Cube(1);
    std::vector<glm::vec3> positions = mesh->Positions();
    // The unit cube's corners at plus and minus 0.5 end up at x from -1 to 3, y from 0 to 1 and z
    // from -0.5 to 0.5. The footprint is therefore 4 by 1 around (1, 0), and a shadow placed at
    // the object's origin would be one unit off.
    for (glm::vec3& p : positions)
        p = p * glm::vec3(4, 1, 1) + glm::vec3(1, 0.5f, 0);
    mesh->SetPositions(positions);
    options.templates.push_back(GameTesting::LevelTemplate("Box", mesh));
    GameTesting::GameScene scene;
    Engine::SceneObject* shadow = nullptr;
    world.AddScene(1, [&](Engine::Scene& s) {
        GameTesting::BuildGameScene(s, options, scene);
        shadow = &s.CreateObject("Shadow");
        shadow->AddComponent<ContactShadow>().spread = 1.5f;
    });
    world.Step(2);
    Engine::SceneObject* target = scene.manager->TargetObject();
    ASSERT_NE(target, nullptr);
    // The object is moved and turned only after the shadow has already run, so the checks below
    // also prove that the shadow follows it from frame to frame.
    target->GetTransform().SetPosition({2, 0, 3});
    target->GetTransform().SetEulerAngles({0, 90, 0});
    world.Step();

    const Engine::Transform& t = shadow->GetTransform();
    // The footprint's centre (1, 0) turned a quarter about y lands at (0, -1) from the object.
    EXPECT_NEAR(t.Position().x, 2, 1e-3f);
    EXPECT_NEAR(t.Position().z, 3 - 1, 1e-3f);
    // The object stands at y = 0 and its box begins at that height, so the shadow has to lie just
    // above it.
    EXPECT_GT(t.Position().y, 0);
    EXPECT_LT(t.Position().y, 0.05f);
    EXPECT_NEAR(glm::dot(t.Forward(), target->GetTransform().Forward()), 1, 1e-4f);
    // The sizes are along the shadow's own axes, 4 * 1.5 = 6 and 1 * 1.5 = 1.5. The quarter turn
    // is in its rotation, so x and z do not change places.
    EXPECT_NEAR(t.LocalScale().x, 4 * 1.5f, 1e-3f);
    EXPECT_NEAR(t.LocalScale().z, 1 * 1.5f, 1e-3f);
    GameTesting::ResetGameStatics();
}

} // namespace
