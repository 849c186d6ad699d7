// The water gun driven by scripted input: the perfect-streak table, the sound mix, stream and splash,
// and the easing of field of view, camera and gun by game time.
#include "Game/PlayerController.h"

#include "GameTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace GameTesting;

// Where the muzzle points in a step.
enum class Aim {
    Tagged,   // the level object, tagged "ToClean"
    Untagged, // the ground
    Nothing,  // the sky
};

struct Step {
    bool finger; // FingerDown / FingerUp is called when this changes
    Aim aim;
    std::vector<bool> raised; // OnPerfectChange values raised during the step
    float idle;               // volumes after the step
    float hit;
};

class PlayerControllerTest : public ::testing::Test {
protected:
    PlayerControllerTest() { ResetGameStatics(); }
    ~PlayerControllerTest() override { ResetGameStatics(); }

    // By default vertex 0 sits on the face the muzzle hits, vertex 1 on the far face.
    void Load(std::vector<glm::vec3> vertices = {{0, 0, -1}, {0, 0, 1}}, glm::vec3 boxSize = glm::vec3(2),
              float cleaningRadius = 1.0f) {
        SceneOptions options;
        options.templates.push_back(
            LevelTemplate("Box", PointMesh(std::move(vertices)), glm::vec3(0), boxSize));
        options.cleaningRadius = cleaningRadius;
        options.withHud = false;
        world.AddScene(1, [this, options](Engine::Scene& s) {
            BuildGameScene(s, options, scene);
            // Looping sources as in the game; no clip is needed to follow their volumes.
            idle = &s.CreateObject("WaterIdle").AddComponent<Engine::AudioSource>(nullptr, true);
            hit = &s.CreateObject("WaterHit").AddComponent<Engine::AudioSource>(nullptr, true);
            splash = &s.CreateObject("Splash").AddComponent<Engine::ParticleEffect>();
            stream = &s.CreateObject("Stream");
            stream->SetActive(false);
            aim = &s.CreateObject("Aim");
            gun = &s.CreateObject("Gun");
            gun->GetTransform().SetPosition(glm::vec3(0, 0, -10));
            PlayerController& p = *scene.player;
            p.waterIdle = idle->GetHandle<Engine::AudioSource>();
            p.waterHit = hit->GetHandle<Engine::AudioSource>();
            p.splashParticles = splash->GetHandle<Engine::ParticleEffect>();
            p.waterStream = stream->GetHandle();
            p.aimUI = aim->GetHandle();
            p.waterGun = gun->GetHandle();
            p.defaultFOV = 60;
            p.closeFOV = 50;
        });
        subscriptions.push_back(
            PlayerController::OnPerfectChange().Subscribe([this](bool v) { raised.push_back(v); }));
        world.Step(1);
        world.Runtime().GetInput().MovePointer(Centre());
    }
    glm::vec2 Centre() {
        return {world.Runtime().App().ScreenWidth() / 2.0f, world.Runtime().App().ScreenHeight() / 2.0f};
    }
    void Point(Aim where) {
        Engine::Transform& t = scene.shootPoint->GetTransform();
        const glm::vec3 from = t.Position();
        switch (where) {
        case Aim::Tagged:
            t.LookAt(glm::vec3(0, 0, 0)); // the box around the origin
            break;
        case Aim::Untagged:
            t.LookAt(glm::vec3(0, -5, -5)); // the ground
            break;
        case Aim::Nothing:
            t.LookAt(from + glm::vec3(0, 1, -1)); // up and away
            break;
        }
    }
    void Run(const Step& step) {
        if (step.finger && !scene.player->IsPressing())
            scene.player->FingerDown();
        if (!step.finger && scene.player->IsPressing())
            scene.player->FingerUp();
        Point(step.aim);
        world.Step(1);
    }

    Testing::TestWorld world;
    GameScene scene;
    Engine::AudioSource* idle = nullptr;
    Engine::AudioSource* hit = nullptr;
    Engine::ParticleEffect* splash = nullptr;
    Engine::SceneObject* stream = nullptr;
    Engine::SceneObject* aim = nullptr;
    Engine::SceneObject* gun = nullptr;
    std::vector<bool> raised;
    std::vector<Engine::Subscription> subscriptions;
};

TEST_F(PlayerControllerTest, PerfectStreakFollowsTheFirstUninterruptedStrokeOnTarget) {
    struct Scenario {
        const char* name;
        std::vector<Step> steps;
    };
    const Scenario scenarios[] = {
        {"leaving the target ends the streak and a level has only one",
         {{true, Aim::Tagged, {true}, 0.5f, 0.5f},
          {true, Aim::Tagged, {}, 0.5f, 0.5f},
          {true, Aim::Untagged, {false}, 1, 0},
          {true, Aim::Tagged, {}, 0.5f, 0.5f},
          {false, Aim::Tagged, {}, 0, 0}}},
        {"lifting the finger during the streak raises false once",
         {{true, Aim::Tagged, {true}, 0.5f, 0.5f},
          {false, Aim::Tagged, {false}, 0, 0},
          {false, Aim::Tagged, {}, 0, 0}}},
        {"a stroke begun off target starts the streak at its first hit on target",
         {{true, Aim::Untagged, {}, 1, 0}, {true, Aim::Tagged, {true}, 0.5f, 0.5f}}},
        {"a ray that hits nothing changes neither streak nor sound",
         {{true, Aim::Tagged, {true}, 0.5f, 0.5f},
          {true, Aim::Nothing, {}, 0.5f, 0.5f},
          {true, Aim::Untagged, {false}, 1, 0},
          {true, Aim::Nothing, {}, 1, 0}}},
        {"lifting the finger without a streak raises nothing",
         {{true, Aim::Untagged, {}, 1, 0}, {false, Aim::Untagged, {}, 0, 0}}},
    };
    Load();
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        scene.player->FingerUp();
        scene.manager->Reload(); // a new level: streak and first touch reset
        world.Step(1);
        raised.clear();
        int index = 0;
        for (const Step& step : scenario.steps) {
            SCOPED_TRACE("step " + std::to_string(index++));
            Run(step);
            EXPECT_EQ(raised, step.raised);
            EXPECT_FLOAT_EQ(idle->Volume(), step.idle);
            EXPECT_FLOAT_EQ(hit->Volume(), step.hit);
            raised.clear();
        }
    }
}

TEST_F(PlayerControllerTest, EveryLevelStartRaisesFalseAndResetsTheFirstTouch) {
    Load();
    Run({true, Aim::Tagged, {}, 0, 0});
    ASSERT_FALSE(scene.player->FirstTouch());
    raised.clear();
    scene.manager->Reload();
    EXPECT_EQ(raised, std::vector<bool>{false});
    EXPECT_TRUE(scene.player->FirstTouch());
    EXPECT_FALSE(scene.player->IsPressing());
    EXPECT_FALSE(aim->ActiveSelf());
    scene.manager->Reload(); // no streak ran: raised all the same
    EXPECT_EQ(raised, (std::vector<bool>{false, false}));
}

TEST_F(PlayerControllerTest, TheFrameAfterTheWinEndsTheStreakAndSilencesBothSounds) {
    Load();
    Run({true, Aim::Tagged, {}, 0, 0});
    ASSERT_TRUE(scene.player->Perfect());
    raised.clear();
    scene.manager->GameOver(); // as the cleaner does at nine tenths
    EXPECT_FALSE(scene.player->IsPressing());
    EXPECT_TRUE(raised.empty()); // the streak still runs while the result is built
    EXPECT_TRUE(scene.player->Perfect());
    world.Step(1);
    EXPECT_EQ(raised, std::vector<bool>{false});
    EXPECT_EQ(idle->Volume(), 0);
    EXPECT_EQ(hit->Volume(), 0);
}

TEST_F(PlayerControllerTest, SprayOnTheObjectCleansStretchesTheStreamAndPlacesTheSplash) {
    Load();
    Run({true, Aim::Tagged, {}, 0, 0});
    // The muzzle at z = -10 hits the box face at z = -1: nine units.
    EXPECT_TRUE(stream->ActiveSelf());
    EXPECT_NEAR(stream->GetTransform().LocalScale().z, 9 * 0.6f, 1e-4f);
    EXPECT_TRUE(splash->IsPlaying());
    // The aim ray through the screen centre runs along +z, so the splash sits 0.3 before the hit.
    const glm::vec3 at = splash->GetTransform().Position();
    EXPECT_NEAR(at.x, 0, 1e-3f);
    EXPECT_NEAR(at.y, 0, 1e-3f);
    EXPECT_NEAR(at.z, -1.3f, 1e-3f);
    EXPECT_EQ(Cleaner::Clean(), 0.5f); // the cleaner ran at the hit: vertex 0 is clean
    // Finger lifted: stream off, splash stopped.
    Run({false, Aim::Tagged, {}, 0, 0});
    EXPECT_FALSE(stream->ActiveSelf());
    EXPECT_FALSE(splash->IsPlaying());
    EXPECT_FALSE(aim->ActiveSelf());
}

TEST_F(PlayerControllerTest, EasingClosesTheSameShareInTheSameGameTimeAtAnyFrameRate) {
    Load();
    Engine::Camera& camera = *scene.camera;
    Engine::Input& input = world.Runtime().GetInput();
    const float width = static_cast<float>(world.Runtime().App().ScreenWidth());
    input.MovePointer(glm::vec2(width, Centre().y)); // the right edge, half height
    Point(Aim::Tagged);
    // A third of a second of spraying, then a sixth at rest: whole frames at each rate.
    struct Eased {
        float sprayFov, sprayCameraX, restFov, restCameraX;
    };
    auto run = [&](int fps) {
        world.Host().SetFrameSeconds(1.0 / fps);
        camera.SetFieldOfView(60);
        camera.GetTransform().SetLocalPosition(glm::vec3(0));
        scene.player->FingerDown();
        world.Step(fps / 3);
        Eased e{camera.FieldOfView(), camera.GetTransform().LocalPosition().x, 0, 0};
        scene.player->FingerUp();
        world.Step(fps / 6);
        e.restFov = camera.FieldOfView();
        e.restCameraX = camera.GetTransform().LocalPosition().x;
        return e;
    };
    // At 60 frames a second each frame closes the field of view's 0.1 and the camera's 0.05 share.
    const Eased at60 = run(60);
    const float spray = 1 - std::pow(0.9f, 20.0f);
    EXPECT_NEAR(at60.sprayFov, 60 + (50 - 60) * spray, 1e-3f);
    EXPECT_NEAR(at60.sprayCameraX, 1 - std::pow(0.95f, 20.0f), 1e-4f);
    EXPECT_NEAR(scene.player->CamLocalPos().x, 1.0f, 1e-4f);
    for (int fps : {6, 30, 144}) {
        SCOPED_TRACE(fps);
        const Eased e = run(fps);
        EXPECT_NEAR(e.sprayFov, at60.sprayFov, 1e-3f);
        EXPECT_NEAR(e.sprayCameraX, at60.sprayCameraX, 1e-4f);
        EXPECT_NEAR(e.restFov, at60.restFov, 1e-3f);
        EXPECT_NEAR(e.restCameraX, at60.restCameraX, 1e-4f);
    }
    // The share itself: none in no time, all of it for a share of 1, the frame's share at 60.
    EXPECT_EQ(PlayerController::EasingShare(0.3f, 0), 0.0f);
    EXPECT_EQ(PlayerController::EasingShare(1, 0.001f), 1.0f);
    EXPECT_NEAR(PlayerController::EasingShare(0.3f, 1.0f / 60), 0.3f, 1e-6f);
    EXPECT_NEAR(PlayerController::EasingShare(0.3f, 2.0f / 60), 1 - 0.7f * 0.7f, 1e-6f);
}

TEST_F(PlayerControllerTest, GunTurnsThirtyPercentOfTheWayToTheAimedPointInASixtiethOfASecond) {
    Load();
    // Aim at a point on the box left of centre: the aim ray from the camera hits the face z = -1.
    Engine::Input& input = world.Runtime().GetInput();
    const glm::vec3 target(-0.5f, 0.25f, -1);
    const glm::vec3 screen = scene.camera->WorldToScreenPoint(target);
    input.MovePointer(glm::vec2(screen));
    scene.player->FingerDown();
    Point(Aim::Tagged);
    const glm::vec3 before = gun->GetTransform().Forward();
    world.Step(1);
    ASSERT_NEAR(scene.player->HitPoint().x, target.x, 1e-2f);
    ASSERT_NEAR(scene.player->HitPoint().y, target.y, 1e-2f);
    const glm::vec3 toHit = glm::normalize(scene.player->HitPoint() - gun->GetTransform().Position());
    const glm::vec3 expected = glm::normalize(glm::mix(before, toHit, 0.3f));
    const glm::vec3 after = gun->GetTransform().Forward();
    EXPECT_NEAR(after.x, expected.x, 1e-4f);
    EXPECT_NEAR(after.y, expected.y, 1e-4f);
    EXPECT_NEAR(after.z, expected.z, 1e-4f);
    EXPECT_TRUE(aim->ActiveSelf());
}

// A grid on the face the muzzle hits, wider than the cleaning radius: every further step at the face's
// centre cleans a few more vertices, and a third of them at most, so the level never ends.
std::vector<glm::vec3> FaceGrid() {
    std::vector<glm::vec3> points;
    for (int x = -15; x <= 15; ++x)
        for (int y = -15; y <= 15; ++y)
            points.emplace_back(0.1f * static_cast<float>(x), 0.1f * static_cast<float>(y), -1);
    return points;
}

TEST_F(PlayerControllerTest, CleaningStepsFollowGameTimeNotFrames) {
    constexpr int STEPS = 20; // a third of a second: whole frames at 30, 60 and 144 fps
    Load(FaceGrid());
    // Today's per-frame result: one step a frame at the muzzle's hit point on the face. Half as many steps
    // (a frame-bound 30 fps) must show, or the comparison proves nothing.
    float halfway = 0;
    for (int i = 0; i < STEPS; ++i) {
        if (i == STEPS / 2)
            halfway = Cleaner::Clean();
        scene.cleaner->ColorVertecis(glm::vec3(0, 0, -1));
    }
    const float perFrame = Cleaner::Clean();
    ASSERT_LT(halfway, perFrame);
    ASSERT_LT(perFrame, 0.9f);

    int steps = 0;
    const Engine::Subscription counting = scene.cleaner->OnClean().Subscribe([&steps](float) { ++steps; });
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        scene.manager->Reload(); // a fresh, fully dirty copy
        world.Host().SetFrameSeconds(1.0 / fps);
        world.Step(1);
        steps = 0;
        scene.player->FingerDown();
        Point(Aim::Tagged);
        world.Step(fps * STEPS / 60);
        scene.player->FingerUp();
        EXPECT_EQ(steps, STEPS);
        EXPECT_EQ(Cleaner::Clean(), perFrame);
    }
}

TEST_F(PlayerControllerTest, SixtyFramesASecondCleanExactlyOnceEveryFrameAndThirtyTwice) {
    Load(FaceGrid());
    int steps = 0;
    const Engine::Subscription counting = scene.cleaner->OnClean().Subscribe([&steps](float) { ++steps; });
    for (int fps : {60, 30}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        world.Host().SetFrameSeconds(1.0 / fps);
        scene.player->FingerDown();
        Point(Aim::Tagged);
        // Long enough for any drift of the frame times against the step to show.
        for (int frame = 0; frame < 1200; ++frame) {
            steps = 0;
            world.Step(1);
            ASSERT_EQ(steps, 60 / fps) << "frame " << frame;
        }
        scene.player->FingerUp();
        world.Step(1);
    }
}

// Frame times that jitter about the step (a fifth short, then a fifth long, or the other way round) clean
// once a frame from the press on: the press starts half a step in hand, never at a step's edge.
TEST_F(PlayerControllerTest, FramesJitteringAboutTheStepCleanOnceEveryFrameFromThePress) {
    Load(FaceGrid());
    int steps = 0;
    const Engine::Subscription counting = scene.cleaner->OnClean().Subscribe([&steps](float) { ++steps; });
    for (bool shortFirst : {true, false}) {
        SCOPED_TRACE(shortFirst ? "a short frame first" : "a long frame first");
        scene.player->FingerDown();
        Point(Aim::Tagged);
        for (int frame = 0; frame < 120; ++frame) {
            const bool isShort = (frame % 2 == 0) == shortFirst;
            world.Host().SetFrameSeconds((isShort ? 0.8 : 1.2) / 60);
            steps = 0;
            world.Step(1);
            ASSERT_EQ(steps, 1) << "frame " << frame;
        }
        scene.player->FingerUp();
        world.Host().SetFrameSeconds(1.0 / 60);
        world.Step(1);
    }
}

// A strip of vertices on the box's near face, to be swept end to end by a narrow spray.
constexpr float STRIP_HALF_WIDTH = 3;
std::vector<glm::vec3> Strip() {
    std::vector<glm::vec3> strip;
    for (int x = -60; x <= 60; ++x)
        for (int y = -5; y <= 5; ++y)
            strip.emplace_back(0.05f * static_cast<float>(x), 0.05f * static_cast<float>(y), -1);
    return strip;
}
constexpr glm::vec3 STRIP_BOX(2 * STRIP_HALF_WIDTH + 2, 2, 2);
// The share `t` of the way along the strip.
glm::vec3 AlongStrip(double t) {
    return glm::vec3(STRIP_HALF_WIDTH * static_cast<float>(2 * t - 1), 0, -1);
}

// Ten frames of six steps each at the frame's own hit point: a dotted line along the strip, which the
// strip tells apart from a swath.
float DottedLine(GameScene& scene, Testing::TestWorld& world) {
    scene.manager->Reload();
    world.Step(1);
    for (int frame = 1; frame <= 10; ++frame)
        for (int step = 0; step < 6; ++step)
            scene.cleaner->ColorVertecis(AlongStrip(frame / 10.0));
    return Cleaner::Clean();
}

TEST_F(PlayerControllerTest, AStrokeCleansTheSameSwathAtTenFramesASecondAsAtSixty) {
    Load(Strip(), STRIP_BOX, 0.2f);
    // The muzzle rides on the gun, which turns after the finger's aim as in the game; the camera stays put
    // and keeps its field of view, so the finger's straight path on the screen runs along the strip.
    scene.shootPoint->SetParent(gun);
    scene.player->cameraPosOffset = 0;
    scene.player->closeFOV = scene.player->defaultFOV;
    Engine::Input& input = world.Runtime().GetInput();
    auto fingerAt = [&](double t) { return glm::vec2(scene.camera->WorldToScreenPoint(AlongStrip(t))); };
    // The finger goes down over the strip's start; before each frame it is fed where the stroke is at the
    // frame's end (a slow frame's steps take it along the way there).
    auto stroke = [&](int fps) {
        scene.manager->Reload();
        world.Host().SetFrameSeconds(1.0 / fps);
        world.Step(1);
        gun->GetTransform().LookAt(AlongStrip(0));
        input.PressPointer(fingerAt(0));
        scene.player->FingerDown();
        for (int frame = 1; frame <= fps; ++frame) {
            input.MovePointer(fingerAt(static_cast<double>(frame) / fps));
            world.Step(1);
        }
        input.ReleasePointer(fingerAt(1));
        scene.player->FingerUp();
        world.Step(1);
        return Cleaner::Clean();
    };
    const float at60 = stroke(60);
    const float at10 = stroke(10);
    ASSERT_GT(at60, 0.2f);
    EXPECT_NEAR(at10, at60, 0.02f * at60);
    EXPECT_LT(DottedLine(scene, world), 0.9f * at60);
}

// A gun of six times the flow runs six cleaning steps in a frame at 60: they spray along the muzzle's way
// from the last frame, the same swath as one step a frame at 360 frames a second.
TEST_F(PlayerControllerTest, AFrameOfSeveralCleaningStepsSpraysAlongTheMuzzlesWay) {
    Load(Strip(), STRIP_BOX, 0.2f);
    scene.player->flow = 6;
    // The finger goes down with the muzzle at the strip's start; before each frame the muzzle turns to
    // where the stroke is at the frame's end.
    auto stroke = [&](int fps, int frames) {
        scene.manager->Reload();
        world.Host().SetFrameSeconds(1.0 / fps);
        world.Step(1);
        scene.shootPoint->GetTransform().LookAt(AlongStrip(0));
        scene.player->FingerDown();
        for (int frame = 1; frame <= frames; ++frame) {
            scene.shootPoint->GetTransform().LookAt(AlongStrip(static_cast<double>(frame) / frames));
            world.Step(1);
        }
        scene.player->FingerUp();
        return Cleaner::Clean();
    };
    const float oneAFrame = stroke(360, 60);
    const float sixAFrame = stroke(60, 10);
    ASSERT_GT(oneAFrame, 0.2f);
    EXPECT_NEAR(sixAFrame, oneAFrame, 0.02f * oneAFrame);
    EXPECT_LT(DottedLine(scene, world), 0.9f * oneAFrame);
}

TEST_F(PlayerControllerTest, AStepThatWinsTheLevelIsTheFrameLastOne) {
    // One step wins: nine of the ten vertices sit at the hit point.
    std::vector<glm::vec3> points(9, glm::vec3(0, 0, -1));
    points.emplace_back(0, 0, 1);
    Load(points);
    int overs = 0;
    const Engine::Subscription counting = GameManager::OnGameOver().Subscribe([&overs](int) { ++overs; });
    world.Host().SetFrameSeconds(1.0 / 15); // four steps due in the frame
    scene.player->FingerDown();
    Point(Aim::Tagged);
    world.Step(1);
    EXPECT_EQ(overs, 1);
    EXPECT_FALSE(scene.player->IsPressing());
}

} // namespace
