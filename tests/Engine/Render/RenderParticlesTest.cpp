// Particle effects stepped by a headless world: bursts, rate, lifetime, looping, stop, the bound, time scale;
// and the renderer in a headless runtime (same objects, no GPU work).
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

// A world with one effect; frames are 1/60 s.
class ParticleTest : public ::testing::Test {
protected:
    // Puts the effect at (1, 2, 3), the point the position checks compare with. The fixed seed
    // gives the same random spread on every run. The fixture's pointer is set as well, and a
    // second call would redirect it to the new effect.
    Engine::ParticleEffect& Make(Engine::ParticleSettings settings) {
        world.AddScene(0, [&](Engine::Scene& s) {
            auto& o = s.CreateObject("Effect");
            o.GetTransform().SetPosition({1, 2, 3});
            effect = &o.AddComponent<Engine::ParticleEffect>(std::move(settings));
        });
        effect->SetRandomSeed(7);
        return *effect;
    }
    // With a rate of zero the burst at time 0 is the only source, so tests can expect exact
    // counts. Equal minimum and maximum lifetimes make all the particles of a burst expire
    // together.
    static Engine::ParticleSettings Burst(int count, float lifetime) {
        Engine::ParticleSettings s;
        s.duration = 1;
        s.emissionRate = 0;
        s.bursts = {{0, count}};
        s.lifetimeMin = s.lifetimeMax = lifetime;
        return s;
    }

    Testing::TestWorld world;
    Engine::ParticleEffect* effect = nullptr;
};

TEST_F(ParticleTest, BurstAppearsAtOnceAndExpiresAfterItsLifetime) {
    auto& e = Make(Burst(12, 0.5f));
    EXPECT_TRUE(e.IsStopped());
    world.Step();
    EXPECT_EQ(e.ParticleCount(), 0u); // nothing before Play
    e.Play();
    world.Step();
    EXPECT_EQ(e.ParticleCount(), 12u);
    EXPECT_TRUE(e.IsPlaying());
    for (const Engine::Particle& p : e.Particles()) {
        EXPECT_LT(glm::distance(p.position, glm::vec3(1, 2, 3)), 0.1f); // from the effect's position
        EXPECT_GT(glm::length(p.velocity), 0.9f);
    }
    world.Step(28); // 29 frames: 0.48 s of age
    EXPECT_EQ(e.ParticleCount(), 12u);
    // That makes 31 frames since Play, or 0.517 s, which is past the lifetime of 0.5 s.
    world.Step(2);
    EXPECT_EQ(e.ParticleCount(), 0u);
    // Not looping: over once the cycle ended and the last particle died.
    world.Step(40);
    // By now 71 frames, or 1.18 s, have passed since Play. The particles died at about half a
    // second, so here the stop had to wait for the end of the 1 s cycle.
    EXPECT_TRUE(e.IsStopped());
    EXPECT_EQ(e.ParticleCount(), 0u);
}

TEST_F(ParticleTest, PlayWhilePlayingDoesNotRestartTheCycle) {
    auto& e = Make(Burst(5, 2));
    e.Play();
    world.Step();
    // If Play restarted the cycle, the burst at time 0 would fire on every pass. With a lifetime
    // of 2 s nothing expires meanwhile, so up to 5 * 11 = 55 particles would pile up.
    for (int i = 0; i < 10; ++i) {
        e.Play();
        world.Step();
    }
    EXPECT_EQ(e.ParticleCount(), 5u);
}

TEST_F(ParticleTest, LoopingFiresItsBurstEveryCycleUntilStopped) {
    // A life of 0.2 s in a cycle of 0.5 s leaves about 0.3 s without particles, so each burst
    // shows as a separate rise from zero.
    auto settings = Burst(4, 0.2f);
    settings.duration = 0.5f;
    settings.looping = true;
    auto& e = Make(settings);
    e.Play();
    int cyclesSeen = 0;
    bool hadParticles = false;
    for (int frame = 0; frame < 115; ++frame) { // just under two seconds: four cycles
        world.Step();
        // Only the change from none to some counts as a cycle. Bursts fall at about 0, 0.5, 1.0
        // and 1.5 s, and a fifth would need 120 frames.
        if (e.ParticleCount() > 0 && !hadParticles)
            ++cyclesSeen;
        hadParticles = e.ParticleCount() > 0;
        ASSERT_LE(e.ParticleCount(), 4u);
    }
    EXPECT_EQ(cyclesSeen, 4);
    EXPECT_TRUE(e.IsPlaying());

    e.Stop();
    EXPECT_TRUE(e.IsStopped());
    // A second is longer than both the lifetime and the cycle, so the last particles die out and a
    // loop that still ran would show a new burst.
    world.Step(60);
    EXPECT_EQ(e.ParticleCount(), 0u);
    EXPECT_TRUE(e.IsStopped());
}

TEST_F(ParticleTest, RateEmitsPerSecondWithinTheBoundAndStopKeepsOrClears) {
    Engine::ParticleSettings s;
    s.duration = 10;
    s.emissionRate = 60;
    // Nothing expires within the 92 frames of this test, about 1.5 s, so until the bound is
    // reached the count equals what was emitted.
    s.lifetimeMin = s.lifetimeMax = 5;
    s.maxParticles = 45;
    auto& e = Make(s);
    e.Play();
    world.Step(30);
    // At 60 per second and 1/60 s a frame, about one particle appears per frame. The tolerance
    // allows the summed fractions to land on either side of a whole particle.
    EXPECT_NEAR(static_cast<int>(e.ParticleCount()), 30, 1);
    world.Step(60);
    // Without the bound, 1.5 s * 60 = 90 particles would be alive here.
    EXPECT_EQ(e.ParticleCount(), 45u);

    e.Stop();
    world.Step();
    EXPECT_EQ(e.ParticleCount(), 45u); // live ones finish their lives
    e.Play();
    world.Step();
    // Passing true clears the live particles within the call, so the count is checked without
    // another step.
    e.Stop(true);
    EXPECT_EQ(e.ParticleCount(), 0u);
}

TEST_F(ParticleTest, MovesWithGravityInScaledTime) {
    auto settings = Burst(1, 10);
    // With no start speed gravity is the only source of motion, so the expected velocity can be
    // worked out by hand.
    settings.startSpeedMin = settings.startSpeedMax = 0;
    settings.gravity = 1;
    auto& e = Make(settings);
    e.Play();
    world.Step();
    // The particle exists but has not moved yet. At time scale 0 the next 30 steps add no
    // simulated time, so its position must still equal the effect's exactly.
    world.Runtime().GetTime().SetTimeScale(0);
    world.Step(30);
    EXPECT_EQ(e.Particles().front().position, glm::vec3(1, 2, 3));
    world.Runtime().GetTime().SetTimeScale(1);
    world.Step(30);
    // Thirty frames at normal scale are 0.5 s, giving 9.81 * 0.5 = 4.905 downwards. The frozen
    // frames must add nothing to it.
    EXPECT_NEAR(e.Particles().front().velocity.y, -9.81f * 0.5f, 1e-3f);
    // The fall is about half of 9.81 * 0.25, or 1.23, so a bound of 1 leaves room for the error of
    // stepping frame by frame.
    EXPECT_LT(e.Particles().front().position.y, 2 - 1.0f);
}

TEST_F(ParticleTest, ConeEmitsAlongTheEffectsForwardAxis) {
    auto settings = Burst(50, 1);
    settings.coneAngle = 20;
    auto& e = Make(settings);
    e.GetTransform().SetEulerAngles({0, 90, 0}); // forward is +X
    e.Play();
    world.Step();
    ASSERT_EQ(e.ParticleCount(), 50u);
    // The dot product of two unit vectors is the cosine of their angle, so a larger value means a
    // smaller angle. The cone angle is thus measured from the axis to the edge, with half a degree
    // left for rounding.
    for (const Engine::Particle& p : e.Particles())
        EXPECT_GT(glm::dot(glm::normalize(p.velocity), glm::vec3(1, 0, 0)), std::cos(glm::radians(20.5f)));
}

TEST_F(ParticleTest, RingEmitsOutwardsAcrossTheForwardAxisFromItsCircle) {
    auto settings = Burst(40, 1);
    settings.shape = Engine::ParticleShape::Ring;
    settings.radius = 0.5f;
    auto& e = Make(settings);
    e.GetTransform().SetEulerAngles({0, 90, 0}); // forward is +X: the ring lies in the YZ plane
    e.Play();
    world.Step();
    ASSERT_EQ(e.ParticleCount(), 40u);
    for (const Engine::Particle& p : e.Particles()) {
        const glm::vec3 offset =
            p.position - glm::vec3(1, 2, 3); // a burst's particles move from the next frame
        // The three checks together describe the ring: the distance is the radius, no part lies
        // along the forward axis, and a dot product of 1 means the velocity points straight away
        // from the centre.
        EXPECT_NEAR(glm::length(offset), 0.5f, 1e-3f);
        EXPECT_NEAR(offset.x, 0, 1e-3f);
        EXPECT_NEAR(glm::dot(glm::normalize(p.velocity), glm::normalize(offset)), 1, 1e-3f);
    }
}

TEST_F(ParticleTest, EffectsOnChildrenPlayAndStopWithTheirParent) {
    Engine::ParticleEffect* layer = nullptr;
    world.AddScene(0, [&](Engine::Scene& s) {
        auto& o = s.CreateObject("Splash");
        // The two effects are linked by nothing but the object hierarchy, and no step runs before
        // the child is expected to play.
        effect = &o.AddComponent<Engine::ParticleEffect>(Burst(3, 5));
        layer = &o.CreateChild("Foam").AddComponent<Engine::ParticleEffect>(Burst(4, 5));
    });
    effect->Play();
    EXPECT_TRUE(layer->IsPlaying());
    world.Step();
    EXPECT_EQ(layer->ParticleCount(), 4u);
    effect->Stop(true);
    EXPECT_TRUE(layer->IsStopped());
    EXPECT_EQ(layer->ParticleCount(), 0u);
    layer->Play(); // a layer alone does not start its parent
    EXPECT_TRUE(effect->IsStopped());
}

TEST_F(ParticleTest, ReadyMadeLooksPlayAndEnd) {
    for (auto settings :
         {Engine::ParticleSettings::MudSpray(Engine::Material::DEFAULT_DIRT_COLOR),
          Engine::ParticleSettings::Confetti(), Engine::ParticleSettings::DissolveSparkle()}) {
        Engine::ParticleEffect* e = nullptr;
        world.AddScene(1, [&](Engine::Scene& s) {
            e = &s.CreateObject("E").AddComponent<Engine::ParticleEffect>(settings);
        });
        e->Play();
        world.Step(5);
        EXPECT_GT(e->ParticleCount(), 0u);
        EXPECT_LE(e->ParticleCount(), static_cast<size_t>(settings.maxParticles));
        // Ten seconds have to cover the duration plus the longest lifetime of each look in the
        // list. A look that runs longer needs more frames here.
        world.Step(600);
        EXPECT_TRUE(e->IsStopped());
        EXPECT_EQ(e->ParticleCount(), 0u);
    }
    // This look loops, so it would never pass the check above that an effect stops by itself.
    auto splash = Engine::ParticleSettings::WaterSplash();
    EXPECT_TRUE(splash.looping);
}

TEST(RendererHeadlessTest, KeepsTheObjectsAndDoesNoGpuWork) {
    Testing::TestWorld world;
    Engine::Renderer& renderer = world.Runtime().EnsureSystem<Engine::Renderer>();
    EXPECT_EQ(&world.Runtime().EnsureSystem<Engine::Renderer>(), &renderer);
    std::shared_ptr<Engine::Mesh> mesh = Engine::Primitives::Cube(1, 2);
    Engine::ParticleEffect* effect = nullptr;
    world.AddScene(0, [&](Engine::Scene& s) {
        auto& cam = s.CreateObject("Camera");
        cam.SetTag(Engine::Camera::MAIN_CAMERA_TAG);
        cam.AddComponent<Engine::Camera>();
        auto& cube = s.CreateObject("Cube");
        cube.GetTransform().SetPosition({0, 0, 5});
        cube.AddComponent<Engine::MeshRenderer>(mesh, std::make_shared<Engine::Material>());
        effect = &cube.AddComponent<Engine::ParticleEffect>(Engine::ParticleSettings::WaterSplash());
    });
    effect->Play();
    // Changes one colour, which shows up below as the range {3, 1}: start at index 3, length 1.
    mesh->SetColor(3, {1, 0, 0, 1});
    world.Step(10);
    EXPECT_EQ(renderer.Stats().frames, 0);
    EXPECT_EQ(mesh->Gpu(), nullptr);
    // The change waits for a GPU that never comes; nothing is lost.
    EXPECT_EQ(mesh->ColorDirtyRanges(), (Engine::IndexRanges{{3, 1}}));
    // Particles are still simulated although no frame is drawn.
    EXPECT_GT(effect->ParticleCount(), 0u);
}

} // namespace
