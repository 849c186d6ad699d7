// The cleaning step on small fixture meshes: the radius boundary, the clean threshold, the win fraction,
// a moved and turned object, the mud rule, and the level's fresh dirty start.
#include "Game/Cleaner.h"
#include "Game/CleaningKernel.h"

#include "CleanerFixture.h"
#include "Support/ReferenceCleaningStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace GameTesting;

using CleanerTest = CleanerFixture;

TEST_F(CleanerTest, StartPaintsEveryVertexRedInTheObjectsOwnMeshOnly) {
    Load(SpacedPoints(5));
    ASSERT_EQ(scene.cleaner->Colors().size(), 5u);
    for (const glm::vec4& c : scene.cleaner->Colors())
        EXPECT_EQ(c, Cleaner::DIRT_COLOR);
    // The cleaner's colours are the mesh's own array, not a copy kept beside it.
    EXPECT_EQ(&ObjectMesh().Colors(), &scene.cleaner->Colors());
    EXPECT_EQ(&ObjectMesh().Positions(), &scene.cleaner->Vertices());
    EXPECT_NE(&ObjectMesh(), sharedMesh.get());
    Engine::Mesh& mesh = *scene.cleaner->GetMesh();
    mesh.TakeColorUpload();
    scene.cleaner->ColorVertecis(glm::vec3(10, 0, 0));
    EXPECT_EQ(ObjectMesh().Colors()[1], Cleaner::CLEAN_COLOR);
    // Only the touched vertex goes to the GPU.
    const Engine::IndexRanges upload = mesh.TakeColorUpload();
    ASSERT_EQ(upload.Total(), 1u);
    EXPECT_EQ(upload.begin()->first, 1u);
    // The template's mesh, shared by every later copy, stays as it was.
    for (const glm::vec4& c : sharedMesh->Colors())
        EXPECT_EQ(c, glm::vec4(1));
}

TEST_F(CleanerTest, BlendWeightFallsLinearlyToZeroAtTheRadiusWhichIsNotCleaned) {
    // Hit at the origin, radius 1: each vertex's weight is 1 - d.
    Load({{0, 0, 0}, {0.5f, 0, 0}, {0, 0.75f, 0}, {1, 0, 0}, {0, 0, -1}, {2, 0, 0}});
    scene.cleaner->ColorVertecis(glm::vec3(0));
    struct Case {
        size_t vertex;
        glm::vec4 color;
    };
    const Case cases[] = {
        {0, {0, 1, 0, 1}},         // at the hit point: clean in one step
        {1, {0.5f, 0.5f, 0, 1}},   // halfway
        {2, {0.75f, 0.25f, 0, 1}}, // d = 0.75, t = 0.25
        {3, Cleaner::DIRT_COLOR},  // exactly at the radius
        {4, Cleaner::DIRT_COLOR},  // exactly at the radius, other side
        {5, Cleaner::DIRT_COLOR},  // outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("vertex " + std::to_string(c.vertex));
        EXPECT_FLOAT_EQ(Color(c.vertex).r, c.color.r);
        EXPECT_FLOAT_EQ(Color(c.vertex).g, c.color.g);
        EXPECT_FLOAT_EQ(Color(c.vertex).b, c.color.b);
        EXPECT_FLOAT_EQ(Color(c.vertex).a, c.color.a);
    }
    // A second hit moves the halfway vertex half of the remaining way.
    scene.cleaner->ColorVertecis(glm::vec3(0));
    EXPECT_FLOAT_EQ(Color(1).r, 0.25f);
    EXPECT_FLOAT_EQ(Color(1).g, 0.75f);
}

// Each hit halves the red of a vertex half the radius away: without the flush to zero it would sink
// through subnormal floats (each blend on them many times slower) after about 126 hits. Two whole blocks
// (the first at every distance from 0 to 31/32 of the radius, the second out of reach), on every path.
class CleanerPathTest : public CleanerTest, public ::testing::WithParamInterface<CleaningKernel::Path> {
protected:
    void SetUp() override {
        if (!CleaningKernel::Available(GetParam()))
            GTEST_SKIP() << "this build or CPU has no " << CleaningKernel::Name(GetParam()) << " path";
        CleaningKernel::Use(GetParam());
    }
    void TearDown() override { CleaningKernel::UseFastest(); }
};

TEST_P(CleanerPathTest, RepeatedHitsTakeRedToZeroWithoutSubnormalValuesAsThePlainLoopDoes) {
    constexpr size_t BLOCK = Engine::PointBlockTree::BLOCK;
    std::vector<glm::vec3> points;
    for (size_t k = 0; k < 2 * BLOCK; ++k)
        points.emplace_back(k < BLOCK ? static_cast<float>(k) / BLOCK : 20.0f + static_cast<float>(k), 0, 0);
    Load(points);
    std::vector<glm::vec4> reference(points.size(), Cleaner::DIRT_COLOR);
    for (int hit = 0; hit < 200; ++hit) {
        scene.cleaner->ColorVertecis(glm::vec3(0));
        const Reference::StepResult expected =
            Reference::CleaningStep(points, reference, glm::mat4(1), glm::vec3(0), 1.0f);
        ASSERT_EQ(reported.back(), expected.clean) << "hit " << hit;
        for (size_t i = 0; i < points.size(); ++i) {
            for (int k = 0; k < 4; ++k)
                ASSERT_NE(std::fpclassify(Color(i)[k]), FP_SUBNORMAL) << "hit " << hit << ", vertex " << i;
            ASSERT_EQ(std::memcmp(&Color(i), &reference[i], sizeof(glm::vec4)), 0)
                << "hit " << hit << ", vertex " << i;
        }
    }
    EXPECT_EQ(Color(BLOCK / 2).r, 0.0f);
}

// Colours as the game never paints them but another writer of the mesh might: blue not exactly 0 or alpha
// not exactly 1 (a negative zero, a value below the smallest normal float, one float step off) at a few
// vertices, each in another group of a block, among vertices that have them exact, in four blocks swept by
// hits whose rim cuts through every group. Every channel of every vertex, the fraction and the mud as the
// plain loop leaves them, on every path.
TEST_P(CleanerPathTest, ColoursWithAnyBlueAndAlphaBlendAsThePlainLoopBlendsThem) {
    constexpr size_t COUNT = 4 * Engine::PointBlockTree::BLOCK;
    std::vector<glm::vec3> points;
    for (size_t i = 0; i < COUNT; ++i)
        points.emplace_back(0.02f * static_cast<float>(i), 0, 0);
    Load(points, glm::vec3(0), 0.5f);
    std::vector<glm::vec4> reference(COUNT);
    for (size_t i = 0; i < COUNT; ++i) // red on both sides of the mud line, green all below clean
        reference[i] = {0.95f - 0.1f * static_cast<float>(i % 7), 0.15f * static_cast<float>(i % 5), 0, 1};
    struct Odd {
        size_t vertex;
        int channel;
        float value;
    };
    const Odd odd[] = {
        {5, 2, -0.0f},                       // blends to +0 in the plain loop
        {40, 3, 0.5f},                       // of a group whose other vertices are exact
        {63, 2, 1e-39f},                     // flushed to 0 by the blend
        {97, 3, std::nextafter(1.0f, 2.0f)}, // one float step above 1
        {127, 2, 0.25f},                     // the last vertex of the last block
    };
    for (const Odd& o : odd)
        reference[o.vertex][o.channel] = o.value;
    std::copy(reference.begin(), reference.end(), scene.cleaner->GetMesh()->WritableColors().begin());

    for (int hit = 0; hit < 12; ++hit) {
        SCOPED_TRACE("hit " + std::to_string(hit));
        const glm::vec3 at(0.23f * static_cast<float>(hit), 0, 0);
        mud->Stop(true);
        scene.cleaner->ColorVertecis(at);
        const Reference::StepResult expected =
            Reference::CleaningStep(points, reference, glm::mat4(1), at, 0.5f);
        ASSERT_EQ(reported.back(), expected.clean);
        EXPECT_EQ(mud->IsPlaying(), expected.mud);
        for (size_t i = 0; i < COUNT; ++i)
            ASSERT_EQ(std::memcmp(&Color(i), &reference[i], sizeof(glm::vec4)), 0) << "vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CleanerPathTest, ::testing::ValuesIn(CleaningKernel::PATHS),
                         [](const auto& info) {
                             std::string name = CleaningKernel::Name(info.param);
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(CleanerTest, GreenOfExactlyPointEightDoesNotCountAsClean) {
    // d = 0.2 gives green 0.8 exactly (as a 32-bit float); d = 0.19 gives 0.81.
    Load({{0.2f, 0, 0}, {0, 0.19f, 0}, {50, 0, 0}, {60, 0, 0}});
    scene.cleaner->ColorVertecis(glm::vec3(0));
    ASSERT_EQ(Color(0).g, 0.8f);
    ASSERT_GT(Color(1).g, 0.8f);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.back(), 0.25f); // only vertex 1 of 4
    EXPECT_EQ(Cleaner::Clean(), 0.25f);
    EXPECT_EQ(Cleaner::CleanLevel(), 0.25f + 0.1f);
}

TEST_F(CleanerTest, FractionOfExactlyNineTenthsEndsTheLevelAndEveryLaterStepEndsItAgain) {
    Load(SpacedPoints(10));
    for (int i = 0; i < 8; ++i)
        scene.cleaner->ColorVertecis(glm::vec3(10.0f * static_cast<float>(i), 0, 0));
    EXPECT_EQ(reported.back(), 0.8f);
    EXPECT_EQ(gameOvers, 0);
    scene.cleaner->ColorVertecis(glm::vec3(80, 0, 0));
    EXPECT_EQ(reported.back(), 0.9f);
    EXPECT_EQ(gameOvers, 1);
    // A miss still recounts, reports and ends the level again.
    scene.cleaner->ColorVertecis(glm::vec3(0, 500, 0));
    EXPECT_EQ(reported.size(), 10u);
    EXPECT_EQ(reported.back(), 0.9f);
    EXPECT_EQ(gameOvers, 2);
}

TEST_F(CleanerTest, AMovedTurnedAndScaledObjectIsCleanedWhereItIsNow) {
    Load({{1, 0, 0}, {0, 0, 1}});
    Engine::Transform& pose = scene.manager->TargetObject()->GetTransform();
    // Moved after the level started; turned a quarter about +Y (left-handed: +X goes to -Z, +Z to +X).
    pose.SetPosition(glm::vec3(5, 0, 0));
    pose.SetEulerAngles(glm::vec3(0, 90, 0));
    pose.SetLocalScale(glm::vec3(2));
    struct Case {
        const char* name;
        glm::vec3 hit;
        glm::vec4 vertex0;
        glm::vec4 vertex1;
    };
    const Case cases[] = {
        {"where the vertices were in the mesh's own space",
         {1, 0, 0},
         Cleaner::DIRT_COLOR,
         Cleaner::DIRT_COLOR},
        {"where vertex 0 is now", {5, 0, -2}, Cleaner::CLEAN_COLOR, Cleaner::DIRT_COLOR},
        {"where vertex 1 is now", {7, 0, 0}, Cleaner::CLEAN_COLOR, Cleaner::CLEAN_COLOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.cleaner->ColorVertecis(c.hit);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(Color(0)[k], c.vertex0[k], 1e-4f);
            EXPECT_NEAR(Color(1)[k], c.vertex1[k], 1e-4f);
        }
    }
}

TEST_F(CleanerTest, MudPlaysAtTheHitPointOnlyWhileAHitVertexIsStillRedderThanNineTenths) {
    // Vertex 0 at the hit point cleans fully at once; vertex 1 at d = 0.95 keeps red 0.95 after a hit.
    Load({{0, 0, 0}, {0.95f, 0, 0}, {20, 0, 0}});
    struct Case {
        const char* name;
        glm::vec3 hit;
        bool plays;
    };
    const Case cases[] = {
        {"dirty vertices under the spray", {0, 0, 0}, true},
        {"vertex 0 clean, vertex 1 still red above 0.9", {0, 0, 0}, true},
        {"no vertex in the radius", {0, 50, 0}, false},
        {"vertex 2 at its centre", {20, 0, 0}, true},
        {"vertex 2 clean now", {20, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mud->Stop(true);
        mud->GetTransform().SetPosition(glm::vec3(-99));
        scene.cleaner->ColorVertecis(c.hit);
        EXPECT_EQ(mud->IsPlaying(), c.plays);
        if (c.plays) {
            EXPECT_EQ(mud->GetTransform().Position(), c.hit); // the hit point, not a vertex
        }
    }
    // Vertex 1 took two hits at t = 0.05 (red 0.9025, still muddy); one hit at 0.91 (t = 0.96) blends it
    // below 0.9, so the next hit there throws no mud.
    scene.cleaner->ColorVertecis(glm::vec3(0.91f, 0, 0));
    mud->Stop(true);
    scene.cleaner->ColorVertecis(glm::vec3(0.91f, 0, 0));
    EXPECT_FALSE(mud->IsPlaying());
}

TEST_F(CleanerTest, NextLevelStartsRedWhileTheFractionKeepsThePreviousLevelsValueUntilTheFirstHit) {
    Load(SpacedPoints(4));
    scene.cleaner->ColorVertecis(glm::vec3(0));
    ASSERT_EQ(Cleaner::Clean(), 0.25f);
    scene.manager->Reload();
    for (const glm::vec4& c : scene.cleaner->Colors())
        EXPECT_EQ(c, Cleaner::DIRT_COLOR);
    EXPECT_EQ(ObjectMesh().Colors(), scene.cleaner->Colors());
    EXPECT_EQ(Cleaner::Clean(), 0.25f);
    scene.cleaner->ColorVertecis(glm::vec3(0, 99, 0));
    EXPECT_EQ(Cleaner::Clean(), 0.0f);
}

} // namespace
