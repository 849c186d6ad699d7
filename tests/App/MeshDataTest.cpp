// Sorting a level mesh's vertices in space: the same triangles with the same corners, in a new order.
#include "App/MeshData.h"
#include "App/LevelShapes.h"

#include <gtest/gtest.h>

namespace {

// Builds every generated shape, sorts a copy and walks both index lists in step. Corner k may name
// different vertices in the two lists, but must find equal values through either.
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
            // Exact equality is right here: sorting may move values, never recompute them.
            ASSERT_EQ(sorted.positions[b], original.positions[a]) << "corner " << k;
            ASSERT_EQ(sorted.normals[b], original.normals[a]) << "corner " << k;
            ASSERT_EQ(sorted.albedo[b], original.albedo[a]) << "corner " << k;
        }
        // A sort that did nothing would pass the loop above.
        EXPECT_NE(sorted.positions, original.positions);
    }
}

} // namespace
