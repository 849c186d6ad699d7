// Camera conversions between screen, viewport and world, checked against the projection the renderer uses.
#include "Engine/Render/Camera.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Support/TestWorld.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// In world units or viewport fractions for most checks; the tests that compare projected pixels
// pass wider tolerances of their own.
constexpr float TOLERANCE = 1e-3f;

// `what` and the component index go into the message, since several checks share this helper and
// its line number alone would not tell them apart.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                const std::string& what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

struct Pose {
    // Becomes part of the test's name, so two poses may not share one, even after the punctuation
    // has been replaced.
    const char* name;
    glm::vec3 position;
    glm::vec3 euler; // degrees
    float fieldOfView;
};

const Pose POSES[] = {
    {"at origin", {0, 0, 0}, {0, 0, 0}, 60},
    {"moved and turned", {2, 3, -10}, {15, -30, 0}, 45},
    {"rolled, wide", {-4, 1.5f, 7}, {-20, 120, 25}, 100},
    {"looking down", {0, 10, 0}, {90, 0, 0}, 30},
};

// Runs each TEST_P below once per entry of POSES, against a portrait screen of 540 by 960 whose
// centre is pixel (270, 480).
class CameraTest : public ::testing::TestWithParam<Pose> {
protected:
    void SetUp() override {
        world.Runtime().App().SetScreenSize(540, 960);
        world.AddScene(0, [this](Engine::Scene& s) {
            auto& o = s.CreateObject("Camera");
            o.SetTag(Engine::Camera::MAIN_CAMERA_TAG);
            camera = &o.AddComponent<Engine::Camera>();
        });
        // The pose is applied after AddScene, because the scene callback is what sets `camera`.
        const Pose& pose = GetParam();
        camera->GetTransform().SetPosition(pose.position);
        camera->GetTransform().SetEulerAngles(pose.euler);
        camera->SetFieldOfView(pose.fieldOfView);
    }

    Testing::TestWorld world;
    Engine::Camera* camera = nullptr;
};

TEST_P(CameraTest, WorldToScreenAgreesWithTheRenderersProjection) {
    // Column vectors: the view matrix applies first, then the projection. This is the independent
    // path that WorldToScreenPoint is checked against.
    const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    const Engine::Transform& t = camera->GetTransform();
    for (glm::vec3 local :
         {glm::vec3(0, 0, 5), glm::vec3(1, -2, 3), glm::vec3(-4, 3, 20), glm::vec3(0.2f, 0.1f, 0.5f)}) {
        // `local` is in the camera's own space, so its z is already the depth that the screen
        // point must report.
        const glm::vec3 world = t.Position() + t.Rotation() * local;
        const glm::vec4 clip = viewProjection * glm::vec4(world, 1);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        // Maps -1..1 to pixels with y growing upwards, and z stays the depth, not the projected
        // one. On the axis, (0, 0, 5) gives (270, 480, 5). With a 60 degree view, (1, -2, 3) lands
        // near y = -74: points off the screen are not clamped.
        const glm::vec3 expected((ndc.x + 1) / 2 * 540, (ndc.y + 1) / 2 * 960, local.z);
        ExpectNear(camera->WorldToScreenPoint(world), expected, 0.05f, "screen point");
    }
}

TEST_P(CameraTest, ScreenPointsRoundTripAtTheirDepth) {
    // The last point lies outside the screen on both axes, so neither direction of the conversion
    // may clamp.
    for (glm::vec3 screen : {glm::vec3(0, 0, 0.5f), glm::vec3(270, 480, 1), glm::vec3(100, 900, 7.5f),
                             glm::vec3(539, 1, 42), glm::vec3(-50, 1200, 3)}) {
        const glm::vec3 world = camera->ScreenToWorldPoint(screen);
        ExpectNear(camera->WorldToScreenPoint(world), screen, 0.01f, "round trip");
        // The depth is the distance along the camera's forward axis.
        EXPECT_NEAR(glm::dot(world - camera->GetTransform().Position(), camera->GetTransform().Forward()),
                    screen.z, TOLERANCE);
    }
}

TEST_P(CameraTest, ScreenCentreLiesOnTheForwardAxis) {
    const Engine::Transform& t = camera->GetTransform();
    for (float depth : {0.5f, 1.0f, 12.0f}) {
        ExpectNear(camera->ScreenToWorldPoint({270, 480, depth}), t.Position() + t.Forward() * depth,
                   TOLERANCE, "centre");
        ExpectNear(camera->ViewportToWorldPoint({0.5f, 0.5f, depth}), t.Position() + t.Forward() * depth,
                   TOLERANCE, "viewport centre");
    }
}

TEST_P(CameraTest, ViewportCornersSpanTheFieldOfView) {
    const Engine::Transform& t = camera->GetTransform();
    const float depth = 4;
    // The field of view is the vertical angle. At 60 degrees and depth 4, half the height is 4 *
    // tan(30) = 2.309, and the 540:960 aspect makes half the width 1.299.
    const float halfHeight = depth * std::tan(glm::radians(GetParam().fieldOfView) / 2);
    const float halfWidth = halfHeight * 540.0f / 960.0f;
    // Pairs a viewport corner, counted 0 to 1 from the bottom left, with the side of the forward
    // axis on which it lies.
    struct Corner {
        glm::vec2 viewport;
        glm::vec2 sign;
    };
    for (const Corner& c : {Corner{{0, 0}, {-1, -1}}, Corner{{1, 0}, {1, -1}}, Corner{{0, 1}, {-1, 1}},
                            Corner{{1, 1}, {1, 1}}}) {
        const glm::vec3 expected = t.Position() + t.Forward() * depth + t.Right() * (c.sign.x * halfWidth) +
                                   t.Up() * (c.sign.y * halfHeight);
        ExpectNear(camera->ViewportToWorldPoint(glm::vec3(c.viewport, depth)), expected, TOLERANCE, "corner");
        ExpectNear(camera->WorldToViewportPoint(expected), glm::vec3(c.viewport, depth), TOLERANCE,
                   "corner back");
        // Viewport to screen scales x and y by the screen size and leaves the depth alone.
        ExpectNear(camera->ViewportToScreenPoint(glm::vec3(c.viewport, depth)),
                   glm::vec3(c.viewport.x * 540, c.viewport.y * 960, depth), TOLERANCE, "corner pixels");
    }
    ExpectNear(camera->ScreenToViewportPoint({135, 720, 2}), {0.25f, 0.75f, 2}, TOLERANCE,
               "screen to viewport");
}

TEST_P(CameraTest, ScreenPointRayPassesThroughTheWorldPointUnderIt) {
    const Engine::Transform& t = camera->GetTransform();
    for (glm::vec2 screen : {glm::vec2(270, 480), glm::vec2(10, 950), glm::vec2(400, 100)}) {
        const Engine::Ray ray = camera->ScreenPointToRay(screen);
        EXPECT_NEAR(glm::length(ray.direction), 1, TOLERANCE);
        // It starts on the near plane and leads away from the camera.
        EXPECT_NEAR(glm::dot(ray.origin - t.Position(), t.Forward()), camera->NearClip(), TOLERANCE);
        EXPECT_GT(glm::dot(ray.direction, t.Forward()), 0);
        for (float depth : {2.0f, 30.0f}) {
            const glm::vec3 target = camera->ScreenToWorldPoint(glm::vec3(screen, depth));
            // As the direction has unit length, this dot product is the distance along the ray to
            // the point nearest the target. GetPoint returns the target itself only if the ray
            // really passes through it.
            const float along = glm::dot(target - ray.origin, ray.direction);
            ExpectNear(ray.GetPoint(along), target, 1e-2f, "on the ray");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraTest, ::testing::ValuesIn(POSES),
                         [](const ::testing::TestParamInfo<Pose>& info) {
                             // GoogleTest accepts letters, digits and underscores in a parameter
                             // name, so "rolled, wide" becomes "rolled__wide". The cast matters
                             // because isalnum is undefined for negative char values.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(CameraMainTest, PrefersTheActiveTaggedCamera) {
    Testing::TestWorld world;
    Engine::Camera* first = nullptr;
    Engine::Camera* tagged = nullptr;
    Engine::SceneObject* taggedObject = nullptr;
    world.AddScene(0, [&](Engine::Scene& s) {
        // Created before the tagged camera, so taking the first camera found would give the wrong
        // answer below.
        first = &s.CreateObject("Other").AddComponent<Engine::Camera>();
        taggedObject = &s.CreateObject("Main");
        taggedObject->SetTag(Engine::Camera::MAIN_CAMERA_TAG);
        tagged = &taggedObject->AddComponent<Engine::Camera>();
    });
    EXPECT_EQ(Engine::Camera::Main(), tagged);
    taggedObject->SetActive(false);
    // With the tagged object inactive, Main falls back to an active camera without the tag; once
    // that one is disabled too, the result is null.
    EXPECT_EQ(Engine::Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Engine::Camera::Main(), nullptr);
}

TEST(CameraSettingsTest, AspectFollowsTheScreenAndBadClipPlanesAreRefused) {
    Testing::TestWorld world;
    Engine::Camera* camera = nullptr;
    world.AddScene(
        0, [&](Engine::Scene& s) { camera = &s.CreateObject("Camera").AddComponent<Engine::Camera>(); });
    // The size changes after the camera exists, so the aspect must come from the current screen:
    // 800 / 400 = 2.
    world.Runtime().App().SetScreenSize(800, 400);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    // The near plane must be above zero, and the next line shows that it may not equal the far
    // plane.
    EXPECT_THROW(camera->SetClipPlanes(0, 10), std::invalid_argument);
    EXPECT_THROW(camera->SetClipPlanes(5, 5), std::invalid_argument);
    // Unlike bad clip planes, an angle out of range does not throw; it is limited to 179 degrees,
    // short of the 180 at which the tangent of the half angle has no finite value.
    camera->SetFieldOfView(500);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 179);
}

} // namespace
