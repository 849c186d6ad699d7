// Builds the shared tree of a triangle mesh and casts segments through it.
//
// Every float operation here is the one Bullet's quantized tree makes, in its order (this file builds
// without fused multiply-adds, as Bullet's own code runs on the desktop and in the browser), so the tree's
// boxes, its leaves' order and every cast's answer are Bullet's to the bit. What differs is the work: Bullet
// dequantizes each leaf's box again in every pass of every split, quantizes it again for every inner box it
// lies in, and reaches every triangle through virtual calls; here each leaf's centre and box contribution
// are found once, the split passes run over a flat array of centres, and an inner box is the merge of its
// two children's.
#include "Engine/Physics/CollisionMesh.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

constexpr float NO_BOUND = 1e18f; // a box's start before its first corner
constexpr float FRAME_MARGIN = 1.0f;
constexpr float FRAME_STEPS = 65533.0f;
// A leaf box thinner than this on an axis is widened by half of it on each side.
const float THIN_BOX = static_cast<float>(0.002);
const float THIN_BOX_WIDENING = static_cast<float>(0.001);
// A hit may lie this share of the triangle's doubled area squared outside an edge (a ray through a shared
// edge or corner hits one of the triangles around it).
const float EDGE_TOLERANCE = static_cast<float>(-0.0001);

float Dot(const glm::vec3& a, const glm::vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Bullet's min and max: the first value wins a tie, so signed zeros stay as they came.
void LowerTo(float& value, float other) {
    if (other < value)
        value = other;
}

void RaiseTo(float& value, float other) {
    if (value < other)
        value = other;
}

// A step count, truncated as Bullet's conversion is on every target (through a 32-bit integer).
uint16_t ToStep(float steps) {
    return static_cast<uint16_t>(static_cast<int32_t>(steps));
}

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The mesh's bounds, as Bullet's mesh shape finds them by six passes over every triangle (on each axis the
// first corner with the largest coordinate, then with the largest negated one), in one pass; the low side
// is that corner's coordinate less a margin of 0, the high side plus it (which makes a -0 a +0 there).
void FindBounds(const CollisionMeshData& data, glm::vec3& lo, glm::vec3& hi) {
    constexpr float MARGIN = 0;
    for (int axis = 0; axis < 3; ++axis) {
        float highest = -NO_BOUND, lowest = -NO_BOUND; // of the coordinate, of its negation
        glm::vec3 highCorner(0), lowCorner(0);
        for (uint32_t index : data.indices) {
            const glm::vec3& corner = data.positions[index];
            if (corner[axis] > highest) {
                highest = corner[axis];
                highCorner = corner;
            }
            if (-corner[axis] > lowest) {
                lowest = -corner[axis];
                lowCorner = corner;
            }
        }
        hi[axis] = highCorner[axis] + MARGIN;
        lo[axis] = lowCorner[axis] - MARGIN;
    }
}

struct Box {
    uint16_t lo[3];
    uint16_t hi[3];

    void Merge(const Box& other) {
        for (int k = 0; k < 3; ++k) {
            if (lo[k] > other.lo[k])
                lo[k] = other.lo[k];
            if (hi[k] < other.hi[k])
                hi[k] = other.hi[k];
        }
    }
};

// A leaf while the tree is split: its box's centre and which triangle it is.
struct Leaf {
    float centre[3];
    uint32_t triangle;
};

// The slab test of a ray against a box, as Bullet's: the ray's inverse direction and its signs, the box's
// corners; whether the ray is inside the box somewhere between 0 and `reach` along it.
bool CrossesBox(const glm::vec3& from, const glm::vec3& inverse, const unsigned sign[3],
                const glm::vec3 box[2], float reach) {
    float tmin = (box[sign[0]].x - from.x) * inverse.x;
    float tmax = (box[1 - sign[0]].x - from.x) * inverse.x;
    const float tymin = (box[sign[1]].y - from.y) * inverse.y;
    const float tymax = (box[1 - sign[1]].y - from.y) * inverse.y;
    if (tmin > tymax || tymin > tmax)
        return false;
    if (tymin > tmin)
        tmin = tymin;
    if (tymax < tmax)
        tmax = tymax;
    const float tzmin = (box[sign[2]].z - from.z) * inverse.z;
    const float tzmax = (box[1 - sign[2]].z - from.z) * inverse.z;
    if (tmin > tzmax || tzmin > tmax)
        return false;
    if (tzmin > tmin)
        tmin = tzmin;
    if (tzmax < tmax)
        tmax = tzmax;
    return tmin < reach && tmax > 0.0f;
}

} // namespace

std::shared_ptr<const CollisionMesh> CollisionMesh::Build(CollisionMeshData data) {
    // The tree reads vertices through the indices: reject bad data before it gets there.
    data.indices.resize(data.indices.size() - data.indices.size() % 3);
    for (uint32_t index : data.indices)
        if (index >= data.positions.size())
            throw std::invalid_argument("collision mesh: index " + std::to_string(index) + " is past the " +
                                        std::to_string(data.positions.size()) + " positions");
    for (const glm::vec3& p : data.positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw std::invalid_argument("collision mesh: a position is not a finite number");

    std::shared_ptr<CollisionMesh> mesh(new CollisionMesh());
    mesh->m_Data = std::move(data);
    if (mesh->Empty())
        return mesh; // nothing to hit
    FindBounds(mesh->m_Data, mesh->m_BoundsMin, mesh->m_BoundsMax);
    mesh->SetFrame();
    mesh->BuildTree();
    return mesh;
}

glm::vec3 CollisionMesh::Corner(size_t triangle, int corner) const {
    return m_Data.positions[m_Data.indices[triangle * 3 + static_cast<size_t>(corner)]];
}

// The bounds widened by the margin, then once more on the low side by a margin beyond the low corner's
// round trip through steps, and on the high side likewise; the steps per unit follow each widening.
void CollisionMesh::SetFrame() {
    const glm::vec3 margin(FRAME_MARGIN);
    m_FrameMin = m_BoundsMin - margin;
    m_FrameMax = m_BoundsMax + margin;
    m_Steps = glm::vec3(FRAME_STEPS) / (m_FrameMax - m_FrameMin);
    const glm::vec3 low = Dequantize(Quantize(m_FrameMin, false).q) - margin;
    for (int k = 0; k < 3; ++k)
        LowerTo(m_FrameMin[k], low[k]);
    m_Steps = glm::vec3(FRAME_STEPS) / (m_FrameMax - m_FrameMin);
    const glm::vec3 high = Dequantize(Quantize(m_FrameMax, true).q) + margin;
    for (int k = 0; k < 3; ++k)
        RaiseTo(m_FrameMax[k], high[k]);
    m_Steps = glm::vec3(FRAME_STEPS) / (m_FrameMax - m_FrameMin);
}

// Low sides round down to an even step, high sides up to an odd one, so neighbouring boxes overlap.
inline CollisionMesh::Quantized CollisionMesh::QuantizeLow(const glm::vec3& point) const {
    Quantized out;
    for (int k = 0; k < 3; ++k)
        out.q[k] = static_cast<uint16_t>(ToStep((point[k] - m_FrameMin[k]) * m_Steps[k]) & 0xfffeu);
    return out;
}

inline CollisionMesh::Quantized CollisionMesh::QuantizeHigh(const glm::vec3& point) const {
    Quantized out;
    for (int k = 0; k < 3; ++k)
        out.q[k] = static_cast<uint16_t>(ToStep((point[k] - m_FrameMin[k]) * m_Steps[k] + 1.0f) | 1u);
    return out;
}

CollisionMesh::Quantized CollisionMesh::Quantize(const glm::vec3& point, bool high) const {
    return high ? QuantizeHigh(point) : QuantizeLow(point);
}

CollisionMesh::Quantized CollisionMesh::QuantizeClamped(glm::vec3 point, bool high) const {
    for (int k = 0; k < 3; ++k) {
        RaiseTo(point[k], m_FrameMin[k]);
        LowerTo(point[k], m_FrameMax[k]);
    }
    return Quantize(point, high);
}

glm::vec3 CollisionMesh::Dequantize(const uint16_t q[3]) const {
    glm::vec3 out;
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(q[k]) / m_Steps[k] + m_FrameMin[k];
    return out;
}

// Splits on the axis where the leaves' centres spread most (their variance), at the centres' mean: the
// leaves beyond it first, in the order a swapping pass leaves them; a split that leaves a third or less on
// one side is made at the middle instead. Each inner box covers its leaves' boxes as they quantize again
// after a round trip through steps (a step wider now and then), and the frame's far corners' steps.
void CollisionMesh::BuildTree() {
    const size_t count = TriangleCount();
    // A large mesh dequantizes through a table of every step on each axis (each the same division).
    constexpr size_t TABLE_FROM = 8192; // triangles; the table's 3 x 65,536 divisions are worth it then
    std::vector<float> table;
    if (count >= TABLE_FROM) {
        table.resize(3 * 65536);
        for (int k = 0; k < 3; ++k)
            for (uint32_t q = 0; q < 65536; ++q)
                table[static_cast<size_t>(k) * 65536 + q] =
                    static_cast<float>(q) / m_Steps[k] + m_FrameMin[k];
    }
    auto dequantize = [&](const uint16_t q[3]) {
        if (table.empty())
            return Dequantize(q);
        return glm::vec3(table[q[0]], table[65536 + q[1]], table[2 * 65536 + q[2]]);
    };

    std::vector<Box> leafBoxes(count), merged(count);
    std::vector<Leaf> leaves(count);
    for (size_t t = 0; t < count; ++t) {
        glm::vec3 lo(NO_BOUND), hi(-NO_BOUND);
        for (int c = 0; c < 3; ++c) {
            const glm::vec3 p = Corner(t, c);
            for (int k = 0; k < 3; ++k) {
                LowerTo(lo[k], p[k]);
                RaiseTo(hi[k], p[k]);
            }
        }
        for (int k = 0; k < 3; ++k)
            if (hi[k] - lo[k] < THIN_BOX) {
                hi[k] = hi[k] + THIN_BOX_WIDENING;
                lo[k] = lo[k] - THIN_BOX_WIDENING;
            }
        Box& box = leafBoxes[t];
        const Quantized qlo = QuantizeLow(lo), qhi = QuantizeHigh(hi);
        const glm::vec3 dlo = dequantize(qlo.q), dhi = dequantize(qhi.q);
        const Quantized mlo = QuantizeLow(dlo), mhi = QuantizeHigh(dhi);
        for (int k = 0; k < 3; ++k) {
            box.lo[k] = qlo.q[k];
            box.hi[k] = qhi.q[k];
            merged[t].lo[k] = mlo.q[k];
            merged[t].hi[k] = mhi.q[k];
            leaves[t].centre[k] = (dhi[k] + dlo[k]) * 0.5f;
        }
        leaves[t].triangle = static_cast<uint32_t>(t);
    }
    Box empty;
    const Quantized emptyLo = Quantize(m_FrameMax, false), emptyHi = Quantize(m_FrameMin, true);
    for (int k = 0; k < 3; ++k) {
        empty.lo[k] = emptyLo.q[k];
        empty.hi[k] = emptyHi.q[k];
    }

    m_Nodes.resize(2 * count - 1);
    size_t next = 0;
    // Writes the subtree of leaves [begin, end) from node `next` on; gives its merged box. `known` is the
    // sum of the leaves' centres in their order when the parent's pass found it already.
    auto split = [&](auto& self, size_t begin, size_t end, const float* known) -> Box {
        const size_t n = end - begin;
        if (n == 1) {
            const uint32_t t = leaves[begin].triangle;
            Node& node = m_Nodes[next++];
            for (int k = 0; k < 3; ++k) {
                node.lo[k] = leafBoxes[t].lo[k];
                node.hi[k] = leafBoxes[t].hi[k];
            }
            node.triangleOrSkip = static_cast<int32_t>(t);
            return merged[t];
        }
        float mean[3] = {0, 0, 0}, variance[3] = {0, 0, 0};
        if (known != nullptr) {
            for (int k = 0; k < 3; ++k)
                mean[k] = known[k];
        } else {
            for (size_t i = begin; i < end; ++i)
                for (int k = 0; k < 3; ++k)
                    mean[k] += leaves[i].centre[k];
        }
        const float share = 1.0f / static_cast<float>(n);
        for (float& m : mean)
            m *= share;
        for (size_t i = begin; i < end; ++i)
            for (int k = 0; k < 3; ++k) {
                float d = leaves[i].centre[k] - mean[k];
                d = d * d;
                variance[k] += d;
            }
        const float degrees = 1.0f / (static_cast<float>(n) - 1.0f);
        for (float& v : variance)
            v *= degrees;
        const int axis = variance[0] < variance[1] ? (variance[1] < variance[2] ? 2 : 1)
                                                   : (variance[0] < variance[2] ? 2 : 0);
        const float at = mean[axis];
        // The pass swaps each leaf beyond the mean to the front; the front's leaves end where they are put,
        // so its centres' sum (its own mean's) is summed on the way, in that order. Adding +0 for a leaf
        // that stays changes no sum: one that starts at +0 can never be -0. No branches: whether a leaf
        // moves is as good as random.
        size_t middle = begin;
        float front[3] = {0, 0, 0};
        for (size_t i = begin; i < end; ++i) {
            const Leaf here = leaves[i], there = leaves[middle];
            const bool beyond = here.centre[axis] > at;
            leaves[i] = beyond ? there : here;
            leaves[middle] = beyond ? here : there;
            for (int k = 0; k < 3; ++k)
                front[k] += beyond ? here.centre[k] : 0.0f;
            middle += beyond ? 1 : 0;
        }
        const size_t third = n / 3;
        const bool balanced = !(middle <= begin + third || middle >= end - 1 - third);
        if (!balanced)
            middle = begin + n / 2;

        const size_t self_index = next++;
        Box box = empty;
        box.Merge(self(self, begin, middle, balanced ? front : nullptr));
        box.Merge(self(self, middle, end, nullptr));
        Node& node = m_Nodes[self_index];
        for (int k = 0; k < 3; ++k) {
            node.lo[k] = box.lo[k];
            node.hi[k] = box.hi[k];
        }
        node.triangleOrSkip = -static_cast<int32_t>(next - self_index);
        return box;
    };
    split(split, 0, count, nullptr);

    // The boxes a cast tests, in units of length: dequantized once here rather than at every visit.
    m_Boxes.resize(m_Nodes.size());
    for (size_t i = 0; i < m_Nodes.size(); ++i) {
        m_Boxes[i].corner[0] = dequantize(m_Nodes[i].lo);
        m_Boxes[i].corner[1] = dequantize(m_Nodes[i].hi);
    }
}

std::optional<CollisionMesh::Hit> CollisionMesh::Raycast(glm::vec3 origin, glm::vec3 direction,
                                                         float length) const {
    const glm::vec3 end = origin + direction * length;
    const auto hit = CastSegment(origin, end);
    if (!hit)
        return std::nullopt;
    return Hit{hit->fraction * length, hit->triangle};
}

// Walks the nodes in order, skipping the subtree of an inner node the segment misses: first a test of the
// boxes in steps (the segment's own box against the node's), then the slab test on the node's box, then,
// at a leaf, the triangle test. A triangle is hit where the segment crosses its plane (the ends strictly on
// opposite sides), nearer than the nearest hit so far, and inside all three edges within the tolerance.
//
// A segment with an end that is not finite would reach the triangle test with a NaN or an infinity in every
// comparison that could report a hit (Bullet's answer: nothing), and would give the boxes undefined steps.
std::optional<CollisionMesh::SegmentHit> CollisionMesh::CastSegment(const glm::vec3& from,
                                                                    const glm::vec3& to, float before) const {
    if (m_Nodes.empty() || !IsFinite(from) || !IsFinite(to))
        return std::nullopt;
    glm::vec3 direction = to - from;
    const float length2 = Dot(direction, direction);
    if (length2 >= FLT_EPSILON * FLT_EPSILON) {
        const float inverseLength = 1.0f / std::sqrt(length2);
        for (int k = 0; k < 3; ++k)
            direction[k] *= inverseLength;
    } else {
        direction = glm::vec3(1, 0, 0);
    }
    const float reach = Dot(direction, to - from);
    glm::vec3 inverse;
    unsigned sign[3];
    for (int k = 0; k < 3; ++k) {
        inverse[k] = direction[k] == 0.0f ? NO_BOUND : 1.0f / direction[k];
        sign[k] = inverse[k] < 0.0f ? 1u : 0u;
    }
    glm::vec3 lo = from, hi = from;
    for (int k = 0; k < 3; ++k) {
        LowerTo(lo[k], to[k]);
        RaiseTo(hi[k], to[k]);
        lo[k] = lo[k] + 0.0f; // a segment's box has no extent of its own (and a -0 turns +0 here)
        hi[k] = hi[k] + 0.0f;
    }
    const Quantized qlo = QuantizeClamped(lo, false), qhi = QuantizeClamped(hi, true);

    std::optional<SegmentHit> nearest;
    float best = before;
    const size_t count = m_Nodes.size();
    for (size_t i = 0; i < count;) {
        const Node& node = m_Nodes[i];
        bool crosses = false;
        if (qlo.q[0] <= node.hi[0] && qhi.q[0] >= node.lo[0] && qlo.q[2] <= node.hi[2] &&
            qhi.q[2] >= node.lo[2] && qlo.q[1] <= node.hi[1] && qhi.q[1] >= node.lo[1]) {
            crosses = CrossesBox(from, inverse, sign, m_Boxes[i].corner, reach);
        }
        const bool leaf = node.triangleOrSkip >= 0;
        if (leaf && crosses) {
            const size_t t = static_cast<size_t>(node.triangleOrSkip);
            const glm::vec3 v0 = Corner(t, 0), v1 = Corner(t, 1), v2 = Corner(t, 2);
            glm::vec3 normal = Cross(v1 - v0, v2 - v0);
            const float plane = Dot(v0, normal);
            float a = Dot(normal, from);
            a -= plane;
            float b = Dot(normal, to);
            b -= plane;
            if (!(a * b >= 0.0f)) { // (so a NaN goes on, as in Bullet's test)
                const float fraction = a / (a - b);
                if (fraction < best) {
                    float tolerance = Dot(normal, normal);
                    tolerance *= EDGE_TOLERANCE;
                    const float rest = 1.0f - fraction;
                    glm::vec3 point;
                    for (int k = 0; k < 3; ++k)
                        point[k] = rest * from[k] + fraction * to[k];
                    const glm::vec3 v0p = v0 - point, v1p = v1 - point;
                    if (Dot(Cross(v0p, v1p), normal) >= tolerance) {
                        const glm::vec3 v2p = v2 - point;
                        if (Dot(Cross(v1p, v2p), normal) >= tolerance &&
                            Dot(Cross(v2p, v0p), normal) >= tolerance) {
                            const float inverseLength = 1.0f / std::sqrt(Dot(normal, normal));
                            for (int k = 0; k < 3; ++k)
                                normal[k] *= inverseLength;
                            best = fraction;
                            nearest =
                                SegmentHit{fraction, static_cast<uint32_t>(t), a <= 0.0f ? -normal : normal};
                        }
                    }
                }
            }
        }
        i += crosses || leaf ? 1 : static_cast<size_t>(-node.triangleOrSkip);
    }
    return nearest;
}

} // namespace Engine
