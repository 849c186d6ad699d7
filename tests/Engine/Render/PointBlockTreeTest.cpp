// The block tree's query: every block with a point the plain float arithmetic puts inside the radius, in
// increasing order, few others; everything when the pose is not a number; and the tree riding on a mesh.
#include "Engine/Render/PointBlockTree.h"
#include "Engine/Render/Mesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

std::vector<glm::vec3> Grid(int side) {
    std::vector<glm::vec3> points;
    for (int z = 0; z < side; ++z)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                points.emplace_back(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return points;
}

// A 20 x 20 x 20 grid in bricks of 4 x 4 x 2 points, one brick after another: each block is one brick, as
// a spatial sort would make it.
std::vector<glm::vec3> Bricks() {
    std::vector<glm::vec3> points;
    for (int bz = 0; bz < 20; bz += 2)
        for (int by = 0; by < 20; by += 4)
            for (int bx = 0; bx < 20; bx += 4)
                for (int z = bz; z < bz + 2; ++z)
                    for (int y = by; y < by + 4; ++y)
                        for (int x = bx; x < bx + 4; ++x)
                            points.emplace_back(static_cast<float>(x), static_cast<float>(y),
                                                static_cast<float>(z));
    return points;
}

TEST(PointBlockTreeTest, ReturnsEveryBlockWithAPointInReachInOrderAndFewOthers) {
    const std::vector<glm::vec3> points = Bricks(); // 8000 points in 250 blocks
    auto tree = Engine::PointBlockTree::Build(points);
    ASSERT_EQ(tree->BlockCount(), 250u);
    std::vector<uint32_t> blocks(tree->BlockCount());
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int query = 0; query < 50; ++query) {
        SCOPED_TRACE("query " + std::to_string(query));
        const glm::mat4 toWorld = glm::scale(
            glm::rotate(glm::translate(glm::mat4(1), glm::vec3(unit(random), 5, -3) * 100.0f),
                        3 * unit(random), glm::normalize(glm::vec3(unit(random), 1, unit(random)))),
            glm::vec3(1 + 0.5f * unit(random), -2, 0.7f));
        // On a point of the grid, so that at least that one is in reach.
        const glm::vec3 on(std::round(10 + 9 * unit(random)), std::round(10 + 9 * unit(random)), 10);
        const glm::vec3 hit = glm::vec3(toWorld * glm::vec4(on, 1));
        const float radius = 1.5f + unit(random);
        const size_t found = tree->Query(toWorld, hit, radius, blocks.data());
        std::vector<bool> returned(tree->BlockCount(), false);
        for (size_t k = 0; k < found; ++k) {
            returned[blocks[k]] = true;
            if (k > 0) {
                ASSERT_LT(blocks[k - 1], blocks[k]);
            }
        }
        size_t needed = 0;
        for (size_t i = 0; i < points.size(); ++i)
            if (glm::distance(glm::vec3(toWorld * glm::vec4(points[i], 1)), hit) < radius) {
                ASSERT_TRUE(returned[i / Engine::PointBlockTree::BLOCK]) << "point " << i;
                ++needed;
            }
        EXPECT_GT(needed, 0u);
        EXPECT_LT(found, tree->BlockCount() / 4); // the tree does cut something away
    }
}

TEST(PointBlockTreeTest, APoseThatIsNotANumberReturnsEveryBlockAndNoPointsNone) {
    auto tree = Engine::PointBlockTree::Build(Grid(5)); // 125 points: four blocks, the last one short
    EXPECT_EQ(tree->BlockSize(3), 125u - 3 * Engine::PointBlockTree::BLOCK);
    EXPECT_TRUE(std::isnan(tree->X(3)[Engine::PointBlockTree::BLOCK - 1])); // padding
    std::vector<uint32_t> blocks(tree->BlockCount());
    glm::mat4 broken(1);
    broken[1][1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(tree->Query(broken, glm::vec3(1000), 1, blocks.data()), tree->BlockCount());
    EXPECT_EQ(tree->Query(glm::mat4(1), glm::vec3(std::numeric_limits<float>::quiet_NaN()), 1, blocks.data()),
              tree->BlockCount());
    EXPECT_EQ(tree->Query(glm::mat4(1), glm::vec3(1000), 1, blocks.data()), 0u);

    auto empty = Engine::PointBlockTree::Build({});
    EXPECT_EQ(empty->BlockCount(), 0u);
    EXPECT_EQ(empty->Query(glm::mat4(1), glm::vec3(0), 100, nullptr), 0u);
}

TEST(PointBlockTreeTest, AMeshSharesItsTreeWithCopiesAndDropsItWithNewPositions) {
    Engine::Mesh mesh("grid");
    mesh.SetPositions(Grid(4));
    EXPECT_THROW(mesh.SetPointTree(Engine::PointBlockTree::Build(Grid(3))), std::invalid_argument);
    mesh.SetPointTree(Engine::PointBlockTree::Build(mesh.Positions()));
    const Engine::Mesh copy(mesh);
    EXPECT_EQ(copy.PointTree(), mesh.PointTree());
    mesh.SetPositions(Grid(4));
    EXPECT_EQ(mesh.PointTree(), nullptr);
    EXPECT_NE(copy.PointTree(), nullptr);
}

} // namespace
