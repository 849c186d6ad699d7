// The camera fit: the turning level object stays whole within the viewport region at every angle of the
// turntable, on portrait and landscape screens, and fills that region along one axis.
#include "Game/CameraFit.h"

#include "GameTestWorld.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

namespace {

using namespace GameTesting;

struct Shape {
    const char* name;
    std::vector<glm::vec3> points;
};

// Points on a cylinder about the vertical axis through (centreX, 0, 0).
std::vector<glm::vec3> Cylinder(float radius, float height, float centreX = 0) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < 24; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 24.0f;
        for (float y : {0.0f, height})
            points.emplace_back(centreX + radius * std::cos(a), y, radius * std::sin(a));
    }
    return points;
}

class CameraFitTest : public ::testing::Test {
protected:
    CameraFitTest() { ResetGameStatics(); }
    ~CameraFitTest() override { ResetGameStatics(); }

    void Load(const std::vector<Shape>& shapes) {
        SceneOptions options;
        for (const Shape& shape : shapes)
            options.templates.push_back(LevelTemplate(shape.name, PointMesh(shape.points)));
        options.withPlayer = false;
        options.withHud = false;
        world.AddScene(1, [this, options](Engine::Scene& s) {
            BuildGameScene(s, options, scene);
            Engine::SceneObject& rig = *scene.camera->Object().Parent();
            rig.GetTransform().SetPosition({0, 4, -9});
            rig.GetTransform().LookAt({0, 1.5f, 0}); // looking down at the turntable, as the game does
            fit = &rig.AddComponent<CameraFit>();
            fit->camera = scene.camera->GetHandle<Engine::Camera>();
            fit->fieldOfView = 50;
            fit->viewportMin = {0.1f, 0.25f};
            fit->viewportMax = {0.9f, 0.75f};
            scene.camera->SetFieldOfView(50);
        });
        world.Step(1);
    }

    Testing::TestWorld world;
    GameScene scene;
    CameraFit* fit = nullptr;
};

TEST_F(CameraFitTest, TheTurningObjectStaysWholeInTheRegionAndFillsItOnOneAxis) {
    const std::vector<Shape> shapes = {
        {"tall and thin", Cylinder(0.3f, 6)},
        {"wide and low", Cylinder(3, 0.5f)},
        {"off its axis", Cylinder(0.5f, 2, 2.5f)},
    };
    const glm::ivec2 screens[] = {{540, 960}, {1080, 2400}, {1920, 1080}};
    Load(shapes);
    constexpr float SLACK = 1e-3f;
    for (const Shape& shape : shapes) {
        for (const glm::ivec2 screen : screens) {
            SCOPED_TRACE(std::string(shape.name) + " on " + std::to_string(screen.x) + "x" +
                         std::to_string(screen.y));
            world.Runtime().App().SetScreenSize(screen.x, screen.y);
            world.Step(1); // the new shape of the screen is seen in the fit's frame step
            ASSERT_EQ(scene.manager->TargetObject()->Name(), shape.name);
            glm::vec2 lo(1), hi(0);
            for (int degrees = 0; degrees < 360; degrees += 10) {
                scene.manager->TargetObject()->GetTransform().SetLocalEulerAngles(
                    {0, static_cast<float>(degrees), 0});
                for (const glm::vec3& p : shape.points) {
                    const glm::vec3 world = scene.manager->TargetObject()->GetTransform().TransformPoint(p);
                    const glm::vec3 v = scene.camera->WorldToViewportPoint(world);
                    ASSERT_GT(v.z, 0);
                    lo = glm::min(lo, glm::vec2(v));
                    hi = glm::max(hi, glm::vec2(v));
                }
            }
            EXPECT_GE(lo.x, fit->viewportMin.x - SLACK);
            EXPECT_GE(lo.y, fit->viewportMin.y - SLACK);
            EXPECT_LE(hi.x, fit->viewportMax.x + SLACK);
            EXPECT_LE(hi.y, fit->viewportMax.y + SLACK);
            // Tight: the object reaches both edges of the region along at least one axis.
            const bool fillsAcross = lo.x < fit->viewportMin.x + 0.02f && hi.x > fit->viewportMax.x - 0.02f;
            const bool fillsUp = lo.y < fit->viewportMin.y + 0.02f && hi.y > fit->viewportMax.y - 0.02f;
            EXPECT_TRUE(fillsAcross || fillsUp)
                << "x " << lo.x << ".." << hi.x << ", y " << lo.y << ".." << hi.y;
        }
        scene.manager->NextStage();
        world.Step(1);
    }
}

} // namespace
