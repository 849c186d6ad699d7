// Ending the hunt for the last patches and the finish: a drag beside the object turns its turntable, the
// dirt left glows once play stalls, and at the win the dirt left washes off in the drawing only.
#include "Game/DirtGlow.h"
#include "Game/PlayerMovement.h"
#include "Game/TurntableDrag.h"
#include "Game/WinWash.h"
#include "GameTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace GameTesting;

// The camera looks along +z from z = -10 at a 2-unit box; the level's vertices sit on its near face, a
// little apart, so one cleaning step at a vertex cleans that vertex alone.
class HuntAndFinishTest : public ::testing::Test {
protected:
    HuntAndFinishTest() {
        ResetGameStatics();
        std::vector<glm::vec3> points;
        for (int i = 0; i < 10; ++i)
            points.emplace_back(-0.9f + 0.2f * static_cast<float>(i), 0, -1);
        Engine::Prefab level = LevelTemplate("Box", PointMesh(points));
        level.build = [build = level.build](Engine::SceneObject& root) {
            build(root);
            root.AddComponent<PlayerMovement>().rotationSpeed = 10;
        };
        SceneOptions options;
        options.templates = {level, level};
        options.cleaningRadius = 0.05f;
        options.withHud = false;
        world.AddScene(1, [this, options](Engine::Scene& s) {
            BuildGameScene(s, options, scene);
            Engine::SceneObject& effects = s.CreateObject("Effects");
            drag = &effects.AddComponent<TurntableDrag>();
            glow = &effects.AddComponent<DirtGlow>();
            wash = &effects.AddComponent<WinWash>();
        });
        world.Step(1);
    }
    ~HuntAndFinishTest() override { ResetGameStatics(); }

    Engine::SceneObject& Object() { return *scene.manager->TargetObject(); }
    float Yaw() { return Object().GetTransform().LocalEulerAngles().y; }
    // Degrees from one yaw to another, the short way round.
    static float Turned(float from, float to) { return std::fmod(to - from + 540.0f, 360.0f) - 180.0f; }
    Engine::Material& LevelMaterial() {
        return *Object().GetComponent<Engine::MeshRenderer>()->SharedMaterial();
    }
    glm::vec2 ScreenOf(glm::vec3 world) { return glm::vec2(scene.camera->WorldToScreenPoint(world)); }
    // Cleans the level's vertex i (a step right on it).
    void CleanVertex(int i) {
        scene.cleaner->ColorVertecis(
            Object().GetTransform().TransformPoint({-0.9f + 0.2f * static_cast<float>(i), 0, -1}));
    }

    Testing::TestWorld world;
    GameScene scene;
    TurntableDrag* drag = nullptr;
    DirtGlow* glow = nullptr;
    WinWash* wash = nullptr;
};

TEST_F(HuntAndFinishTest, ADragBesideTheObjectTurnsItTheFingersWayAndLetGoItTurnsByItself) {
    Engine::Input& input = world.Runtime().GetInput();
    const float width = static_cast<float>(world.Runtime().App().ScreenWidth());
    // On the object and just beside it: spraying, not turning.
    EXPECT_FALSE(drag->Begin(ScreenOf({0, 0, -1})));
    EXPECT_FALSE(drag->Begin(ScreenOf({1.0f, 0, -1}) + glm::vec2(0.03f * width, 0)));
    EXPECT_FALSE(drag->Dragging());

    // Well clear of it, at the left: a drag. The held turntable stands still.
    const glm::vec2 start = ScreenOf({-3.5f, 0, -1});
    input.PressPointer(start);
    ASSERT_TRUE(drag->Begin(start));
    const float before = Yaw();
    world.Step(10);
    EXPECT_NEAR(Yaw(), before, 1e-3f) << "a held turntable turned";
    // A quarter of the screen to the right: a point on the front moves right on the screen.
    const glm::vec3 front(0.5f, 0, -1);
    const float frontBefore = ScreenOf(Object().GetTransform().TransformPoint(front)).x;
    input.MovePointer(start + glm::vec2(width / 4, 0));
    world.Step(1);
    EXPECT_NEAR(std::abs(Turned(before, Yaw())), TurntableDrag::DEGREES_PER_WIDTH / 4, 0.01f);
    EXPECT_GT(ScreenOf(Object().GetTransform().TransformPoint(front)).x, frontBefore);
    EXPECT_FALSE(scene.player->IsPressing()) << "a drag does not spray";

    // Let go: it turns by itself again, at its own speed.
    drag->End();
    input.ReleasePointer(start);
    const float released = Yaw();
    world.Step(30);
    EXPECT_NEAR(Turned(released, Yaw()), 10 * 0.5f, 0.05f);
}

// A slow frame sees a quick drag only as a press and then a lift somewhere else: the lift turns the object
// as far as the finger went, and a lift where the finger last was turns it no further.
TEST_F(HuntAndFinishTest, AFingerThatMovedAndLiftedWithinOneFrameTurnsTheObjectAsFarAsItWent) {
    const float width = static_cast<float>(world.Runtime().App().ScreenWidth());
    const glm::vec2 start = ScreenOf({-3.5f, 0, -1});
    for (const float movedFrames : {1.0f, 0.0f}) {
        SCOPED_TRACE(movedFrames > 0 ? "moved over a frame first" : "moved and lifted at once");
        ASSERT_TRUE(drag->Begin(start));
        const float before = Yaw();
        const glm::vec2 end = start + glm::vec2(width / 4, 0);
        if (movedFrames > 0) {
            world.Runtime().GetInput().MovePointer(end);
            world.Step(1);
        }
        drag->Lift(end);
        EXPECT_FALSE(drag->Dragging());
        EXPECT_NEAR(std::abs(Turned(before, Yaw())), TurntableDrag::DEGREES_PER_WIDTH / 4, 0.01f);
    }
}

TEST_F(HuntAndFinishTest, TheDirtLeftGlowsAfterSecondsWithoutProgressAndGoesOutAtTheNextClean) {
    CleanVertex(0);
    world.Step(static_cast<int>(DirtGlow::DELAY_SECONDS * 60) - 10);
    EXPECT_FALSE(glow->Glowing());
    EXPECT_EQ(LevelMaterial().GetFloat(Engine::Material::GLOW), 0.0f);
    world.Step(20);
    ASSERT_TRUE(glow->Glowing());
    // It pulses: over a second it rises near full and falls near nothing.
    float lo = 1, hi = 0;
    for (int i = 0; i < 60; ++i) {
        world.Step(1);
        const float g = LevelMaterial().GetFloat(Engine::Material::GLOW);
        lo = std::min(lo, g);
        hi = std::max(hi, g);
    }
    EXPECT_GT(hi, 0.9f);
    EXPECT_LT(lo, 0.1f);

    CleanVertex(1);
    world.Step(1);
    EXPECT_FALSE(glow->Glowing());
    EXPECT_EQ(LevelMaterial().GetFloat(Engine::Material::GLOW), 0.0f);
}

TEST_F(HuntAndFinishTest, AtTheWinTheDirtLeftWashesOffInTheDrawingOnlyAndTheNextLevelStartsDirty) {
    for (int i = 0; i < 9; ++i)
        CleanVertex(i); // nine of ten: won, one vertex still dirty
    ASSERT_TRUE(wash->Washing());
    const float clean = Cleaner::Clean();
    const std::vector<glm::vec4> colours = scene.cleaner->Colors();
    ASSERT_EQ(colours[9], Cleaner::DIRT_COLOR);
    world.Step(static_cast<int>(WinWash::WASH_SECONDS * 60 / 2));
    const float halfway = LevelMaterial().GetFloat(Engine::Material::WASH);
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 0.8f);
    world.Step(static_cast<int>(WinWash::WASH_SECONDS * 60 / 2) + 2);
    EXPECT_FALSE(wash->Washing());
    EXPECT_EQ(LevelMaterial().GetFloat(Engine::Material::WASH), 1.0f);
    // The cleaner's colours and the clean fraction are as the win left them.
    EXPECT_EQ(Cleaner::Clean(), clean);
    EXPECT_EQ(scene.cleaner->Colors(), colours);

    scene.manager->NextStage();
    world.Step(1);
    EXPECT_EQ(LevelMaterial().GetFloat(Engine::Material::WASH), 0.0f);
    EXPECT_FALSE(glow->Glowing());
}

} // namespace
