// A mesh's GPU copy: vertex array, vertex buffers (colours as four bytes each) and index buffer, kept in
// step with the mesh.
#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class Mesh;

class GpuMesh {
public:
    // Vertex attribute locations shared by every mesh shader.
    static constexpr unsigned POSITION_ATTRIBUTE = 0;
    static constexpr unsigned NORMAL_ATTRIBUTE = 1;
    static constexpr unsigned COLOR_ATTRIBUTE = 2;
    static constexpr unsigned SECONDARY_COLOR_ATTRIBUTE = 3;
    // A colour on the GPU: four bytes, read back as 0..1 (the mesh keeps floats for the cleaning's blend).
    static constexpr size_t COLOR_BYTES = 4;

    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Brings the GPU copy up to date: everything after a geometry change (or on a new context), else
    // only the changed colour ranges. Returns the bytes sent.
    size_t Sync(Mesh& mesh);
    // Draws the triangles with the vertex array bound. Needs a Sync first.
    void Draw() const;

    // Colours as GL reads them: r, g, b, a bytes, each channel rounded from [0, 1] (clamped; NaN is 0).
    static void PackColors(const glm::vec4* colors, size_t count, std::vector<uint32_t>& out);

private:
    void Release();

    uint64_t m_Generation = 0;
    uint64_t m_Version = 0;
    unsigned m_Vao = 0;
    unsigned m_Geometry = 0; // positions and normals, interleaved
    unsigned m_Colors = 0;
    unsigned m_Secondary = 0;
    unsigned m_Elements = 0;
    size_t m_IndexCount = 0;
    bool m_HasSecondary = false;
    std::vector<uint32_t> m_Packed; // colours packed for an upload, kept to spare the allocations
};

} // namespace Engine
