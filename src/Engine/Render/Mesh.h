// A triangle mesh: positions, normals, one RGBA colour per vertex (plus an optional second colour), 32-bit
// indices and bounds. Colour writes remember the changed ranges so that an upload sends only those.
#pragma once

#include "Engine/Render/Bounds.h"
#include "Engine/Render/IndexRanges.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class GpuMesh;
class PointBlockTree;

// Smooth normals of the triangles `indices` over `positions`, written into `normals` (resized to fit): each
// vertex gets the area-weighted average of its triangles' normals. A vertex in no triangle, or only in
// degenerate ones, keeps the normal it had there, or points up when it had none.
void SmoothNormals(std::span<const glm::vec3> positions, std::span<const uint32_t> indices,
                   std::vector<glm::vec3>& normals);

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);
    ~Mesh();
    // Copies the data, never the GPU buffers: the copy makes its own on first draw.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    size_t VertexCount() const { return m_Positions.size(); }
    size_t TriangleCount() const { return m_Indices.size() / 3; }
    const std::vector<glm::vec3>& Positions() const { return m_Positions; }
    const std::vector<glm::vec3>& Normals() const { return m_Normals; }
    const std::vector<glm::vec4>& Colors() const { return m_Colors; }
    // A second colour per vertex for shaders that blend two looks (the grime shader's clean albedo);
    // empty when unused.
    const std::vector<glm::vec4>& SecondaryColors() const { return m_SecondaryColors; }
    const std::vector<uint32_t>& Indices() const { return m_Indices; }

    // Replaces the vertices. When the count changes, normals become zero, colours white and the second
    // colours and indices are dropped.
    void SetPositions(std::vector<glm::vec3> positions);
    // One per vertex; std::invalid_argument otherwise.
    void SetNormals(std::vector<glm::vec3> normals);
    // Triangles: a multiple of three, every index below the vertex count; std::invalid_argument otherwise.
    void SetIndices(std::vector<uint32_t> indices);
    // Empty, or one per vertex; std::invalid_argument otherwise.
    void SetSecondaryColors(std::vector<glm::vec4> colors);

    // One per vertex (std::invalid_argument otherwise). Compares the whole array: only the run between
    // the first and the last changed entry is marked for upload. Writers that know what they changed use
    // the ranged form below instead.
    void SetColors(std::span<const glm::vec4> colors);
    // Writes colors to vertices first .. first + size - 1 (std::out_of_range past the end).
    void SetColors(uint32_t first, std::span<const glm::vec4> colors);
    void SetColor(uint32_t index, const glm::vec4& color);
    void SetAllColors(const glm::vec4& color);
    // The colours themselves, for a writer that blends them in place (the cleaner's step keeps no copy of
    // its own); it says what it wrote with MarkColorsChanged.
    std::span<glm::vec4> WritableColors() { return m_Colors; }
    // Vertices first .. end - 1 were written through WritableColors (std::out_of_range past the end).
    void MarkColorsChanged(uint32_t first, uint32_t end);

    // Smooth normals: the area-weighted average of the faces around each vertex.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return m_Bounds; }

    // Colours changed since the last upload.
    const IndexRanges& ColorDirtyRanges() const { return m_ColorDirty; }
    // The ranges an upload has to send, forgetting them (the renderer calls this when it uploads).
    IndexRanges TakeColorUpload();

    // A spatial index over the positions, built with the mesh off the main thread; null when none was
    // built. Shared by copies (it never changes), dropped when the positions change.
    const std::shared_ptr<const PointBlockTree>& PointTree() const { return m_PointTree; }
    // Must be built over this mesh's positions; std::invalid_argument when the counts differ.
    void SetPointTree(std::shared_ptr<const PointBlockTree> tree);
    // Every edge of every triangle is shared by exactly two triangles, vertices at equal positions taken
    // as one (seams of split normals or colours close): a solid, whose back faces never show. Worked out
    // on first call after a change and kept.
    bool IsClosed() const;
    // Bumped by every change except colour writes; the GPU copy is rebuilt when it moves.
    uint64_t GeometryVersion() const { return m_GeometryVersion; }

    // The GPU copy, created by the renderer on first draw; null before that and in headless runs.
    GpuMesh* Gpu() const { return m_Gpu.get(); }
    GpuMesh& EnsureGpu();

private:
    void GeometryChanged();

    std::string m_Name;
    std::vector<glm::vec3> m_Positions;
    std::vector<glm::vec3> m_Normals;
    std::vector<glm::vec4> m_Colors;
    std::vector<glm::vec4> m_SecondaryColors;
    std::vector<uint32_t> m_Indices;
    Bounds m_Bounds;
    IndexRanges m_ColorDirty;
    std::shared_ptr<const PointBlockTree> m_PointTree;
    uint64_t m_GeometryVersion = 1;
    mutable uint64_t m_ClosedVersion = 0; // the geometry version m_Closed was worked out for
    mutable bool m_Closed = false;
    std::unique_ptr<GpuMesh> m_Gpu;
};

} // namespace Engine
