// The shipped cleaning step against the plain per-vertex loop, step by step over random hit sequences on
// objects that move and turn between steps: colours byte for byte (in the cleaner and in the mesh), the
// fraction with ==, the mud effect, and every game over, under uniform, non-uniform, mirrored and extreme
// scales, far from the origin, with hits that touch nothing and hits that touch everything.
#include "Game/Cleaner.h"
#include "Game/CleaningKernel.h"

#include "CleanerFixture.h"
#include "Levels/MeshData.h"
#include "Support/ReferenceCleaningStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

using namespace GameTesting;

// The first index at which the two colour arrays differ in any bit, or -1.
long FirstDifference(const std::vector<glm::vec4>& a, const std::vector<glm::vec4>& b) {
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(glm::vec4)) != 0)
            return static_cast<long>(i);
    return -1;
}

class CleanerMatchesReferenceTest : public CleanerFixture {
protected:
    void Load(std::vector<glm::vec3> points, float radius) {
        StartReference(points);
        CleanerFixture::Load(std::move(points), glm::vec3(0), radius);
    }
    // The level again with other vertices, as a fresh object at the template's pose.
    void Restart(std::vector<glm::vec3> points) {
        StartReference(points);
        sharedMesh->SetPositions(std::move(points));
        scene.manager->Reload();
        world.Step(1);
    }

    void StartReference(const std::vector<glm::vec3>& points) {
        vertices = points;
        colors.assign(points.size(), Cleaner::DIRT_COLOR);
    }

    Engine::Transform& Pose() { return scene.manager->TargetObject()->GetTransform(); }
    glm::mat4 ToWorld() { return Pose().LocalToWorldMatrix(); }

    // One step on both sides, then everything the step leaves behind compared, and every colour it changed
    // marked for upload. Returns whether the reference changed any colour.
    bool StepBoth(const glm::vec3& hit) {
        const std::vector<glm::vec4> before = colors;
        const Reference::StepResult expected =
            Reference::CleaningStep(vertices, colors, ToWorld(), hit, scene.cleaner->cleaningRadius);
        expectedGameOvers += expected.clean >= Cleaner::WIN_FRACTION ? 1 : 0;
        mud->Stop(true);
        reported.clear();
        scene.cleaner->GetMesh()->TakeColorUpload();
        scene.cleaner->ColorVertecis(hit);

        const Engine::IndexRanges upload = scene.cleaner->GetMesh()->TakeColorUpload();
        long unmarked = -1; // the first vertex the step changed that is not marked for upload
        for (size_t i = 0; i < colors.size() && unmarked < 0; ++i)
            if (std::memcmp(&before[i], &colors[i], sizeof(glm::vec4)) != 0 &&
                std::none_of(upload.begin(), upload.end(),
                             [i](const Engine::IndexRange& r) { return r.first <= i && i < r.End(); }))
                unmarked = static_cast<long>(i);
        EXPECT_EQ(unmarked, -1);

        EXPECT_EQ(FirstDifference(scene.cleaner->Colors(), colors), -1);
        EXPECT_EQ(FirstDifference(ObjectMesh().Colors(), colors), -1);
        EXPECT_EQ(reported, std::vector<float>{expected.clean});
        EXPECT_EQ(Cleaner::Clean(), expected.clean);
        EXPECT_EQ(mud->IsPlaying(), expected.mud);
        EXPECT_EQ(gameOvers, expectedGameOvers);
        return FirstDifference(before, colors) != -1;
    }

    std::vector<glm::vec3> vertices; // the reference's copies
    std::vector<glm::vec4> colors;
    int expectedGameOvers = 0;
};

// Points filling a box of half size 2 around the origin, optionally in the order the level preparation
// gives a mesh.
std::vector<glm::vec3> Cloud(size_t count, bool spatialOrder, std::mt19937& random) {
    std::uniform_real_distribution<float> coordinate(-2, 2);
    App::MeshData data;
    for (size_t i = 0; i < count; ++i)
        data.positions.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    if (spatialOrder)
        data.SortSpatially();
    return data.positions;
}

struct PoseCase {
    const char* name;
    glm::vec3 scale;
    glm::vec3 position; // where the object starts; it drifts from there
    float radius;       // world units
    bool spatialOrder;
};

void PrintTo(const PoseCase& c, std::ostream* out) {
    *out << c.name;
}

// Every pose on every path through the kernel; a path this build or CPU lacks is skipped.
class CleanerPoseTest : public CleanerMatchesReferenceTest,
                        public ::testing::WithParamInterface<std::tuple<PoseCase, CleaningKernel::Path>> {
protected:
    void SetUp() override {
        const CleaningKernel::Path path = std::get<1>(GetParam());
        if (!CleaningKernel::Available(path))
            GTEST_SKIP() << "this build or CPU has no " << CleaningKernel::Name(path) << " path";
        CleaningKernel::Use(path);
        ASSERT_EQ(CleaningKernel::Current(), path);
        CleanerMatchesReferenceTest::SetUp();
    }
    void TearDown() override {
        CleanerMatchesReferenceTest::TearDown();
        CleaningKernel::UseFastest();
    }
    void RunSteps();
};

TEST_P(CleanerPoseTest, EveryStepMatchesThePlainLoop) {
    RunSteps();
}

void CleanerPoseTest::RunSteps() {
    const PoseCase& c = std::get<0>(GetParam());
    std::mt19937 random(20240601);
    Load(Cloud(3000, c.spatialOrder, random), c.radius);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_int_distribution<size_t> anyVertex(0, vertices.size() - 1);
    const float largestScale = std::max({std::abs(c.scale.x), std::abs(c.scale.y), std::abs(c.scale.z)});

    int changed = 0, unchanged = 0;
    constexpr int STEPS = 40;
    for (int step = 0; step < STEPS; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Turning about a tilted axis and drifting, as the object may between any two frames.
        Pose().SetLocalScale(c.scale);
        Pose().SetEulerAngles(
            glm::vec3(11.0f * static_cast<float>(step), 23.0f * static_cast<float>(step), 5));
        Pose().SetPosition(c.position +
                           glm::vec3(0.1f, -0.05f, 0.07f) * largestScale * static_cast<float>(step));
        glm::vec3 hit;
        if (step % 10 == 9) {
            hit = Pose().Position() + glm::vec3(0, 50, 0) * largestScale; // far from every vertex
        } else {
            // Near a vertex: about half the spray's reach around it, so radii cut through the cloud.
            const glm::vec3 on = glm::vec3(ToWorld() * glm::vec4(vertices[anyVertex(random)], 1));
            hit = on + glm::vec3(unit(random), unit(random), unit(random)) * (0.5f * c.radius);
        }
        if (StepBoth(hit))
            ++changed;
        else
            ++unchanged;
    }
    // Then a spray over all of it, twice: every vertex is hit, most clean, and the level is won.
    scene.cleaner->cleaningRadius = 100 * largestScale;
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE("whole object, step " + std::to_string(step));
        EXPECT_TRUE(StepBoth(Pose().Position()));
    }
    EXPECT_GT(changed, STEPS / 2);
    EXPECT_GE(unchanged, STEPS / 10);
    EXPECT_GE(expectedGameOvers, 1);
}

const PoseCase POSE_CASES[] = {
    {"unit_scale", {1, 1, 1}, {0, 0, 0}, 0.8f, true},
    {"unit_scale_unordered", {1, 1, 1}, {0, 0, 0}, 0.8f, false},
    {"uniform", {2.5f, 2.5f, 2.5f}, {1, 2, 3}, 1.0f, true},
    {"non_uniform", {3, 0.2f, 1}, {0, 1, 0}, 0.6f, true},
    {"mirrored", {-1, 1, 1}, {0, 0, 0}, 0.8f, true},
    {"mirrored_twice_non_uniform", {-2, 0.5f, -1}, {-4, 0, 2}, 0.7f, true},
    {"extreme_flat", {1e4f, 1e-3f, 1}, {0, 0, 0}, 5e3f, true},
    {"tiny", {1e-5f, 1e-5f, 1e-5f}, {0, 0, 0}, 1e-5f, true},
    {"far_from_the_origin", {1, 1, 1}, {1e5f, -3e4f, 7e4f}, 1.0f, true},
    {"far_and_non_uniform", {0.5f, 4, 1}, {-2e5f, 5e3f, 1e5f}, 1.5f, false},
};

INSTANTIATE_TEST_SUITE_P(Poses, CleanerPoseTest,
                         ::testing::Combine(::testing::ValuesIn(POSE_CASES),
                                            ::testing::ValuesIn(CleaningKernel::PATHS)),
                         [](const auto& info) {
                             std::string path = CleaningKernel::Name(std::get<1>(info.param));
                             std::replace(path.begin(), path.end(), ' ', '_');
                             return std::string(std::get<0>(info.param).name) + "_" + path;
                         });

// Vertices within a few float steps of the radius, under a turned, non-uniform and far-off pose: the
// tree must never leave out one that the plain loop measures as inside.
TEST_F(CleanerMatchesReferenceTest, VerticesJustInsideAndJustOutsideTheRadiusAreTreatedAlike) {
    const glm::vec3 scale(2, 0.3f, -1.5f);
    const glm::vec3 position(3e3f, -20, 1e3f);
    const glm::vec3 angles(30, 60, -10);
    const float radius = 0.75f;
    auto place = [&] {
        Pose().SetLocalScale(scale);
        Pose().SetEulerAngles(angles);
        Pose().SetPosition(position);
    };
    Load({glm::vec3(0)}, radius);
    place();
    const glm::mat4 toWorld = ToWorld();
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 hit = position + glm::vec3(0.3f, 0.2f, -0.1f);

    // Points on the sphere around the hit, taken back to the mesh's space and nudged by a few float steps:
    // a whole block of the tree per point of the sphere, so that each block's box is a few steps wide.
    std::mt19937 random(7);
    std::normal_distribution<float> normal;
    std::uniform_int_distribution<int> nudge(-4, 4);
    std::vector<glm::vec3> points;
    for (int i = 0; i < 64; ++i) {
        const glm::vec3 direction = glm::normalize(glm::vec3(normal(random), normal(random), normal(random)));
        const glm::vec3 onSphere = glm::vec3(toLocal * glm::vec4(hit + direction * radius, 1));
        for (size_t copy = 0; copy < Engine::PointBlockTree::BLOCK; ++copy) {
            glm::vec3 local = onSphere;
            for (int k = 0; k < 3; ++k)
                for (int n = nudge(random); n != 0; n += n > 0 ? -1 : 1)
                    local[k] = std::nextafter(local[k], n > 0 ? INFINITY : -INFINITY);
            points.push_back(local);
        }
    }
    int inside = 0;
    for (const glm::vec3& p : points)
        inside += glm::distance(glm::vec3(toWorld * glm::vec4(p, 1)), hit) < radius ? 1 : 0;
    ASSERT_GT(inside, 200);
    ASSERT_LT(inside, 1800);

    Restart(points);
    place();
    ASSERT_EQ(ToWorld(), toWorld);
    EXPECT_TRUE(StepBoth(hit));
}

} // namespace
