// The generated level objects: vertex budgets, outward normals, well-formed indices.
#include "Levels/LevelShapes.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelShapesTest, EveryShapeIsAWellFormedMeshWithinTheVertexBudget) {
    for (const std::string& name : App::LevelShapes::Names()) {
        SCOPED_TRACE(name);
        auto mesh = App::LevelShapes::Build(name, 5.0f);
        ASSERT_TRUE(mesh);
        EXPECT_GE(mesh->VertexCount(), 20000u);
        EXPECT_LE(mesh->VertexCount(), 150000u);
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        for (uint32_t i : mesh->indices)
            ASSERT_LT(i, mesh->VertexCount());
        EXPECT_EQ(mesh->normals.size(), mesh->VertexCount());
        EXPECT_EQ(mesh->albedo.size(), mesh->VertexCount());
        // Standing on the ground, centred, at most the asked size across.
        const glm::vec3 lo = mesh->Min(), hi = mesh->Max();
        EXPECT_NEAR(lo.y, 0.0f, 1e-4f);
        EXPECT_NEAR(lo.x + hi.x, 0.0f, 1e-3f);
        EXPECT_LE(std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}), 5.0f + 1e-3f);
        // Wound outwards: the enclosed signed volume is positive (open bottoms only trim it).
        double volume = 0;
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            const glm::vec3 a = mesh->positions[mesh->indices[t]] - lo,
                            b = mesh->positions[mesh->indices[t + 1]] - lo,
                            c = mesh->positions[mesh->indices[t + 2]] - lo;
            volume += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
        EXPECT_GT(volume, 0.0);
    }
    EXPECT_FALSE(App::LevelShapes::Build("spaceship", 5.0f));
}

} // namespace
