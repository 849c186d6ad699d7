// A triangle mesh's bounding-volume tree for ray casts: built once per mesh and shared by its colliders.
//
// The tree and its casts answer exactly as Bullet's quantized tree over the same triangles does (the same hit
// fraction to the bit, the same triangle on ties), in the order of float operations Bullet uses, but it is
// built in a fraction of the time: every leaf's centre and box are found once, the split passes read a flat
// array of centres, and each inner box is merged from its children's once.
#pragma once

#include "Engine/Physics/CollisionMeshData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class CollisionMesh {
public:
    // Builds the tree from `data`. Safe on any thread, so a loading scene can prepare its meshes on a worker.
    // Throws std::invalid_argument when an index points past the positions or a position is not finite.
    static std::shared_ptr<const CollisionMesh> Build(CollisionMeshData data);

    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    const CollisionMeshData& Data() const { return m_Data; }
    size_t TriangleCount() const { return m_Data.indices.size() / 3; }
    bool Empty() const { return TriangleCount() == 0; }
    // Corner `corner` (0..2) of triangle `triangle`, in the mesh's own space.
    glm::vec3 Corner(size_t triangle, int corner) const;
    // The mesh's bounds: on each axis the lowest and highest coordinate of a triangle's corner (the first
    // such corner in the mesh's order, so signed zeros come out as the corners have them).
    const glm::vec3& BoundsMin() const { return m_BoundsMin; }
    const glm::vec3& BoundsMax() const { return m_BoundsMax; }

    // The nearest hit of the ray from `origin` along the unit vector `direction` within `length`, in the
    // mesh's own space, without a physics world: its distance and triangle. Safe on any thread.
    struct Hit {
        float distance;
        size_t triangle;
    };
    std::optional<Hit> Raycast(glm::vec3 origin, glm::vec3 direction, float length) const;

    // The nearest triangle that the segment from `from` to `to` (mesh space) crosses at a fraction of its
    // length below `before`; of hits at the same fraction, the first in the tree's order. `normal` is the
    // triangle's unit normal, turned to face `from`. Nothing for a segment with an end that is not finite.
    struct SegmentHit {
        float fraction;
        uint32_t triangle;
        glm::vec3 normal;
    };
    std::optional<SegmentHit> CastSegment(const glm::vec3& from, const glm::vec3& to,
                                          float before = 1.0f) const;

    // A node of the tree, in the order a cast walks them (each inner node before its two subtrees): its box
    // in 65,533 steps of the frame on each axis, and a leaf's triangle or an inner node's subtree size,
    // negated.
    struct Node {
        uint16_t lo[3];
        uint16_t hi[3];
        int32_t triangleOrSkip;
    };
    const std::vector<Node>& Nodes() const { return m_Nodes; }
    // The frame the boxes are counted in: the bounds widened by a unit or two on every side.
    const glm::vec3& FrameMin() const { return m_FrameMin; }
    const glm::vec3& FrameMax() const { return m_FrameMax; }

private:
    CollisionMesh() = default;

    struct Quantized {
        uint16_t q[3];
    };
    void SetFrame();
    Quantized Quantize(const glm::vec3& point, bool high) const;
    Quantized QuantizeLow(const glm::vec3& point) const;
    Quantized QuantizeHigh(const glm::vec3& point) const;
    Quantized QuantizeClamped(glm::vec3 point, bool high) const;
    glm::vec3 Dequantize(const uint16_t q[3]) const;
    void BuildTree();

    CollisionMeshData m_Data;
    glm::vec3 m_BoundsMin{0}, m_BoundsMax{0};
    glm::vec3 m_FrameMin{0}, m_FrameMax{0};
    glm::vec3 m_Steps{0}; // per unit of length, on each axis
    std::vector<Node> m_Nodes;
    // Each node's box dequantized, for the slab test.
    struct FloatBox {
        glm::vec3 corner[2]; // low, high
    };
    std::vector<FloatBox> m_Boxes;
};

} // namespace Engine
