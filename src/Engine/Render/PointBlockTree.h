// A static bounding-box tree over a point set, for "which points may lie near this world point" under a
// transform that changes every frame. The points are cut into blocks of BLOCK consecutive points (in the
// order given: a spatially sorted order makes the blocks compact), each block's box is a leaf, and every
// FANOUT boxes of a level make one box of the level above. The blocks' coordinates are kept as separate
// x, y and z arrays padded with NaN, ready for a SIMD scan.
#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

class PointBlockTree {
public:
    static constexpr size_t BLOCK = 32;
    static constexpr size_t FANOUT = 8;

    // The tree over `points`, in their order.
    static std::shared_ptr<const PointBlockTree> Build(std::span<const glm::vec3> points);

    size_t PointCount() const { return m_PointCount; }
    size_t BlockCount() const { return m_LevelSizes.empty() ? 0 : m_LevelSizes.front(); }
    // Block b holds points b * BLOCK .. b * BLOCK + BLOCK - 1 (the last block fewer; its tail is NaN).
    size_t BlockSize(size_t block) const;
    const float* X(size_t block) const { return m_X.data() + block * BLOCK; }
    const float* Y(size_t block) const { return m_Y.data() + block * BLOCK; }
    const float* Z(size_t block) const { return m_Z.data() + block * BLOCK; }

    // Writes to `blocks` (room for BlockCount() entries), in increasing order, every block with a point
    // whose distance to `point` after `toWorld` may be below `radius`, and returns how many. Conservative
    // against float rounding: a point whose distance computed in 32-bit floats is below `radius` is never
    // left out, whatever the scale or the distance from the origin; with NaN or infinite inputs every
    // block is returned. Allocates nothing.
    size_t Query(const glm::mat4& toWorld, const glm::vec3& point, float radius, uint32_t* blocks) const;

private:
    // The boxes of FANOUT sibling nodes, as centre and half size in the points' own space, one array per
    // coordinate, so that the query tests all of them at once.
    struct Siblings {
        float cx[FANOUT], cy[FANOUT], cz[FANOUT];
        float hx[FANOUT], hy[FANOUT], hz[FANOUT];
    };

    PointBlockTree() = default;

    size_t m_PointCount = 0;
    std::vector<float> m_X, m_Y, m_Z;
    // Level 0 holds one box per block, the last level the single root box; m_Levels[l][g] holds level l's
    // nodes g * FANOUT .. g * FANOUT + FANOUT - 1, the children of node g of level l + 1 (the tail of the
    // last group is unused).
    std::vector<std::vector<Siblings>> m_Levels;
    std::vector<size_t> m_LevelSizes;
    float m_LargestCoordinate = 0; // of any point, in absolute value
};

} // namespace Engine
