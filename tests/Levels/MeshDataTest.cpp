// Sorting a level mesh's vertices in space: the same triangles with the same corners, in a new order.
#include "Levels/MeshData.h"
#include "Engine/Render/Mesh.h"
#include "Levels/LevelShapes.h"

#include <gtest/gtest.h>

namespace {

TEST(MeshDataTest, SpatialSortMovesVerticesButKeepsEveryTriangleCornerForCorner) {
    for (const std::string& name : App::LevelShapes::Names()) {
        SCOPED_TRACE(name);
        const App::MeshData original = *App::LevelShapes::Build(name, 4.5f);
        App::MeshData sorted = original;
        sorted.SortSpatially();
        ASSERT_EQ(sorted.VertexCount(), original.VertexCount());
        ASSERT_EQ(sorted.indices.size(), original.indices.size());
        for (size_t k = 0; k < original.indices.size(); ++k) {
            const uint32_t a = original.indices[k], b = sorted.indices[k];
            ASSERT_EQ(sorted.positions[b], original.positions[a]) << "corner " << k;
            ASSERT_EQ(sorted.normals[b], original.normals[a]) << "corner " << k;
            ASSERT_EQ(sorted.albedo[b], original.albedo[a]) << "corner " << k;
        }
        EXPECT_NE(sorted.positions, original.positions);
    }
}

} // namespace

// A level mesh and the engine mesh made from it smooth their normals alike, at a vertex in no triangle
// (or only a degenerate one) too: it keeps the normal it came with, or points up without one.
TEST(MeshDataTest, NormalsAgreeWithTheEngineMeshAtEveryVertex) {
    App::MeshData data;
    data.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {5, 5, 5}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    // Two triangles of a quad; a degenerate triangle on a line (vertices 5, 6, 7); vertex 4 in none.
    data.indices = {0, 1, 2, 2, 1, 3, 5, 6, 7};
    data.normals.assign(data.positions.size(), glm::vec3(0));
    data.normals[4] = {1, 0, 0};
    data.normals[6] = {0, 0, 1};

    Engine::Mesh mesh;
    mesh.SetPositions(data.positions);
    mesh.SetIndices(data.indices);
    mesh.SetNormals(data.normals);
    mesh.RecalculateNormals();
    data.ComputeNormals();

    const std::vector<glm::vec3> expected = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1},
                                             {1, 0, 0},  {0, 1, 0},  {0, 0, 1},  {0, 1, 0}};
    for (size_t v = 0; v < expected.size(); ++v) {
        EXPECT_EQ(data.normals[v], expected[v]) << "vertex " << v;
        EXPECT_EQ(mesh.Normals()[v], expected[v]) << "vertex " << v;
    }
}
