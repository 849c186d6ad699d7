// Building the block tree and walking it with a world-space box test.
#include "Engine/Render/PointBlockTree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

// Relative allowance for rounding: the cleaning step's transform, difference, squares and square root
// each round once or twice (about 2^-24 each), as does the box test itself; 1e-5 is over a hundred
// times that.
constexpr float ROUNDING = 1e-5f;

struct MinMax {
    glm::vec3 lo{std::numeric_limits<float>::infinity()};
    glm::vec3 hi{-std::numeric_limits<float>::infinity()};
    void Add(const glm::vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    void Add(const MinMax& other) {
        lo = glm::min(lo, other.lo);
        hi = glm::max(hi, other.hi);
    }
};

} // namespace

std::shared_ptr<const PointBlockTree> PointBlockTree::Build(std::span<const glm::vec3> points) {
    std::shared_ptr<PointBlockTree> tree(new PointBlockTree());
    tree->m_PointCount = points.size();
    const size_t blocks = (points.size() + BLOCK - 1) / BLOCK;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    tree->m_X.assign(blocks * BLOCK, nan);
    tree->m_Y.assign(blocks * BLOCK, nan);
    tree->m_Z.assign(blocks * BLOCK, nan);
    if (blocks == 0)
        return tree;

    // Points with a NaN or infinite coordinate never come within a finite distance of anything in the
    // step's arithmetic, so the boxes leave them out.
    std::vector<MinMax> level(blocks);
    float largest = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec3& p = points[i];
        tree->m_X[i] = p.x;
        tree->m_Y[i] = p.y;
        tree->m_Z[i] = p.z;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        level[i / BLOCK].Add(p);
        largest = std::max({largest, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    }
    tree->m_LargestCoordinate = largest;

    // Each box as centre and half size, halved first: the sum of two large coordinates could overflow.
    auto boxes = [](const std::vector<MinMax>& bounds) {
        std::vector<Siblings> out((bounds.size() + FANOUT - 1) / FANOUT, Siblings{});
        for (size_t i = 0; i < bounds.size(); ++i) {
            const glm::vec3 centre = bounds[i].lo * 0.5f + bounds[i].hi * 0.5f;
            const glm::vec3 half = bounds[i].hi * 0.5f - bounds[i].lo * 0.5f;
            Siblings& group = out[i / FANOUT];
            const size_t lane = i % FANOUT;
            group.cx[lane] = centre.x, group.cy[lane] = centre.y, group.cz[lane] = centre.z;
            group.hx[lane] = half.x, group.hy[lane] = half.y, group.hz[lane] = half.z;
        }
        return out;
    };
    for (;;) {
        tree->m_Levels.push_back(boxes(level));
        tree->m_LevelSizes.push_back(level.size());
        if (level.size() == 1)
            break;
        std::vector<MinMax> up((level.size() + FANOUT - 1) / FANOUT);
        for (size_t i = 0; i < level.size(); ++i)
            up[i / FANOUT].Add(level[i]);
        level = std::move(up);
    }
    return tree;
}

size_t PointBlockTree::BlockSize(size_t block) const {
    const size_t begin = block * BLOCK;
    return std::min(BLOCK, m_PointCount - begin);
}

// Built three times, for the x86 processors with AVX-512, with AVX2 and for any other, the one the CPU can
// run picked when the program loads: the wider the vectors, the fewer instructions a node's eight boxes
// take. (Where the wider builds fuse a multiply and an add, that rounds once instead of twice: the allowance
// for rounding covers either.)
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__EMSCRIPTEN__)
#if __has_attribute(target_clones)
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
#endif
size_t
PointBlockTree::Query(const glm::mat4& toWorld, const glm::vec3& point, float radius,
                      uint32_t* blocks) const {
    if (m_Levels.empty())
        return 0;
    const glm::mat3 linear(toWorld);
    const glm::vec3 shift(toWorld[3]);
    glm::mat3 stretch; // |linear|: how far a box's half size reaches along each world axis
    for (int c = 0; c < 3; ++c)
        stretch[c] = glm::abs(linear[c]);
    // The largest world coordinate the step computes, bounding its absolute rounding error.
    const glm::vec3 rowSums = stretch * glm::vec3(1);
    const float reach = std::max({rowSums.x, rowSums.y, rowSums.z}) * m_LargestCoordinate;
    const glm::vec3 far = glm::max(glm::abs(shift), glm::abs(point));
    const float scale = reach + std::max({far.x, far.y, far.z}) + std::abs(radius);
    const float limit = radius + ROUNDING * scale;
    const float limit2 = limit * limit;

    if (limit < 0)
        return 0;

    // A node is visited unless its world box is surely farther than the limit (NaN visits it; so does a
    // block without a finite point, whose box is empty, harmlessly). All the siblings at once, lane by lane
    // (the compiler makes it vector code, into an array of its own that nothing else may point at): the
    // squares of the siblings' distances, at most limit2 where one may reach.
    auto distances = [&](const Siblings& s) {
        std::array<float, FANOUT> squared;
        for (size_t j = 0; j < FANOUT; ++j) {
            const float cx =
                linear[0][0] * s.cx[j] + linear[1][0] * s.cy[j] + linear[2][0] * s.cz[j] + shift.x;
            const float cy =
                linear[0][1] * s.cx[j] + linear[1][1] * s.cy[j] + linear[2][1] * s.cz[j] + shift.y;
            const float cz =
                linear[0][2] * s.cx[j] + linear[1][2] * s.cy[j] + linear[2][2] * s.cz[j] + shift.z;
            const float hx = stretch[0][0] * s.hx[j] + stretch[1][0] * s.hy[j] + stretch[2][0] * s.hz[j];
            const float hy = stretch[0][1] * s.hx[j] + stretch[1][1] * s.hy[j] + stretch[2][1] * s.hz[j];
            const float hz = stretch[0][2] * s.hx[j] + stretch[1][2] * s.hy[j] + stretch[2][2] * s.hz[j];
            float gx = std::abs(point.x - cx) - hx, gy = std::abs(point.y - cy) - hy,
                  gz = std::abs(point.z - cz) - hz;
            gx = gx < 0 ? 0 : gx; // not max(): NaN stays NaN
            gy = gy < 0 ? 0 : gy;
            gz = gz < 0 ? 0 : gz;
            squared[j] = gx * gx + gy * gy + gz * gz;
        }
        return squared;
    };

    // Depth first from the root, a node's reaching children pushed last to first, so that blocks come out
    // in increasing order. Both are written without a branch per child: each child is written where the
    // next one would go, and the end moves on only past those that reach.
    const uint32_t rootLevel = static_cast<uint32_t>(m_Levels.size() - 1);
    if (distances(m_Levels[rootLevel][0])[0] > limit2)
        return 0;
    if (rootLevel == 0) {
        blocks[0] = 0;
        return 1;
    }
    struct Entry {
        uint32_t level;
        uint32_t index;
    };
    std::array<Entry, 64 * FANOUT> stack;
    size_t top = 0;
    stack[top++] = {rootLevel, 0};
    size_t found = 0;
    while (top > 0) {
        const Entry entry = stack[--top];
        const uint32_t below = entry.level - 1;
        const size_t first = static_cast<size_t>(entry.index) * FANOUT;
        const size_t count = std::min(FANOUT, m_LevelSizes[below] - first);
        const std::array<float, FANOUT> squared = distances(m_Levels[below][entry.index]);
        if (below == 0) {
            // Never past the blocks' room: found <= first + j < BlockCount().
            for (size_t j = 0; j < count; ++j) {
                blocks[found] = static_cast<uint32_t>(first + j);
                found += !(squared[j] > limit2);
            }
            continue;
        }
        for (size_t j = count; j-- > 0;) {
            stack[top] = {below, static_cast<uint32_t>(first + j)};
            top += !(squared[j] > limit2);
        }
    }
    return found;
}

} // namespace Engine
