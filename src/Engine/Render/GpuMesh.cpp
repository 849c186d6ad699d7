// Uploads a mesh to GL buffers; colour changes go through glBufferSubData for the changed ranges only,
// as four bytes a colour.
#include "Engine/Render/GpuMesh.h"

#include "Engine/Render/Gl.h"
#include "Engine/Render/GpuContext.h"
#include "Engine/Render/Mesh.h"

#include <cstring>
#include <vector>

namespace Engine {

namespace {

// A channel in [0, 1] to a byte, rounded; NaN and below 0 give 0, above 1 gives 255.
uint32_t Byte(float c) {
    // NaN fails the first comparison and so takes the 0 branch; testing c < 0 first would let it
    // through to the integer cast.
    const float clamped = c >= 0.0f ? (c <= 1.0f ? c : 1.0f) : 0.0f;
    // Adding 0.5 before the truncating cast rounds to nearest: 0.25 gives 63.75 + 0.5 = 64.25,
    // stored as 64.
    return static_cast<uint32_t>(clamped * 255.0f + 0.5f);
}

} // namespace

// Resizes out to exactly count entries, dropping what it held, so one vector can serve uploads of
// different lengths.
void GpuMesh::PackColors(const glm::vec4* colors, size_t count, std::vector<uint32_t>& out) {
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const glm::vec4& c = colors[i];
        // Bytes in memory order r, g, b, a, as GL reads GL_UNSIGNED_BYTE attributes.
        const uint8_t bytes[4] = {static_cast<uint8_t>(Byte(c.r)), static_cast<uint8_t>(Byte(c.g)),
                                  static_cast<uint8_t>(Byte(c.b)), static_cast<uint8_t>(Byte(c.a))};
        // Copying the bytes keeps r first in memory on any byte order, which building the word
        // with shifts would not.
        std::memcpy(&out[i], bytes, 4);
    }
}

GpuMesh::~GpuMesh() {
    Release();
}

// Deletes the GL names only while their context generation is open, since in a later context the
// same numbers may belong to other objects. The fields are zeroed either way. With m_Version at 0,
// which no mesh reports because versions start at 1, the next Sync uploads everything.
void GpuMesh::Release() {
    if (GpuContext::IsAlive(m_Generation)) {
        const GLuint buffers[] = {m_Geometry, m_Colors, m_Secondary, m_Elements};
        glDeleteBuffers(4, buffers);
        glDeleteVertexArrays(1, &m_Vao);
    }
    m_Vao = m_Geometry = m_Colors = m_Secondary = m_Elements = 0;
    m_Generation = 0;
    m_Version = 0;
}

// Needs an open context. Names are made only when the generations differ, and a fresh object's 0
// equals what Generation() returns with no context open.
size_t GpuMesh::Sync(Mesh& mesh) {
    if (m_Generation != GpuContext::Generation()) {
        Release();
        m_Generation = GpuContext::Generation();
        glGenVertexArrays(1, &m_Vao);
        GLuint buffers[4];
        glGenBuffers(4, buffers);
        m_Geometry = buffers[0];
        m_Colors = buffers[1];
        m_Secondary = buffers[2];
        m_Elements = buffers[3];
    }
    const size_t vertices = mesh.VertexCount();
    constexpr size_t COLOR_SIZE = COLOR_BYTES;
    if (m_Version != mesh.GeometryVersion()) {
        m_Version = mesh.GeometryVersion();
        size_t sent = 0;
        // The vertex array records the attribute pointers, their enable flags and the index buffer
        // binding, so it has to be bound before any of them is set.
        glBindVertexArray(m_Vao);

        std::vector<glm::vec3> interleaved;
        interleaved.reserve(vertices * 2);
        for (size_t i = 0; i < vertices; ++i) {
            interleaved.push_back(mesh.Positions()[i]);
            interleaved.push_back(mesh.Normals()[i]);
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_Geometry);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(glm::vec3)),
                     interleaved.data(), GL_STATIC_DRAW);
        sent += interleaved.size() * sizeof(glm::vec3);
        // Each vertex takes 24 bytes: the position at offset 0 and the normal at offset 12.
        const GLsizei stride = 2 * sizeof(glm::vec3);
        glEnableVertexAttribArray(POSITION_ATTRIBUTE);
        glVertexAttribPointer(POSITION_ATTRIBUTE, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(NORMAL_ATTRIBUTE);
        glVertexAttribPointer(NORMAL_ATTRIBUTE, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(sizeof(glm::vec3)));

        // Colours change while the game runs; the rest does not.
        glBindBuffer(GL_ARRAY_BUFFER, m_Colors);
        PackColors(mesh.Colors().data(), vertices, m_Packed);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * COLOR_SIZE), m_Packed.data(),
                     GL_DYNAMIC_DRAW);
        sent += vertices * COLOR_SIZE;
        glEnableVertexAttribArray(COLOR_ATTRIBUTE);
        // GL_TRUE makes GL scale the bytes back to 0..1, so 255 reaches the shader as 1.0. Stride
        // 0 means tightly packed, four bytes apart.
        glVertexAttribPointer(COLOR_ATTRIBUTE, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
        // Every colour has just been sent, so the pending ranges are taken and dropped; otherwise
        // the next Sync would send them again.
        mesh.TakeColorUpload();

        m_HasSecondary = !mesh.SecondaryColors().empty();
        if (m_HasSecondary) {
            glBindBuffer(GL_ARRAY_BUFFER, m_Secondary);
            PackColors(mesh.SecondaryColors().data(), vertices, m_Packed);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * COLOR_SIZE), m_Packed.data(),
                         GL_STATIC_DRAW);
            sent += vertices * COLOR_SIZE;
            glEnableVertexAttribArray(SECONDARY_COLOR_ATTRIBUTE);
            glVertexAttribPointer(SECONDARY_COLOR_ATTRIBUTE, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
        } else {
            // An earlier upload may have enabled this array in the same vertex array object. Left
            // on, it would read the old second colours instead of the constant that Draw sets.
            glDisableVertexAttribArray(SECONDARY_COLOR_ATTRIBUTE);
        }

        // This binding is stored in the vertex array, so the index buffer must stay bound until
        // the vertex array itself is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Elements);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)), mesh.Indices().data(),
                     GL_STATIC_DRAW);
        sent += mesh.Indices().size() * sizeof(uint32_t);
        m_IndexCount = mesh.Indices().size();
        glBindVertexArray(0);
        return sent;
    }

    // Taking the ranges also clears them in the mesh, so each one has to be sent below or the
    // change never reaches the GPU.
    const IndexRanges ranges = mesh.TakeColorUpload();
    if (ranges.Empty())
        return 0;
    glBindBuffer(GL_ARRAY_BUFFER, m_Colors);
    for (const IndexRange& range : ranges) {
        PackColors(mesh.Colors().data() + range.first, range.count, m_Packed);
        // Ranges count vertices while GL wants bytes: first 100 and count 20 overwrite 80 bytes
        // from offset 400. The buffer keeps the size given at the last geometry upload.
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(range.first * COLOR_SIZE),
                        static_cast<GLsizeiptr>(range.count * COLOR_SIZE), m_Packed.data());
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return ranges.Total() * COLOR_SIZE;
}

void GpuMesh::Draw() const {
    if (m_IndexCount == 0)
        return;
    glBindVertexArray(m_Vao);
    // The constant value belongs to the context, not to the vertex array, so another draw may have
    // changed it and it is set on each draw.
    if (!m_HasSecondary)
        glVertexAttrib4f(SECONDARY_COLOR_ATTRIBUTE, 1, 1, 1,
                         1); // the attribute's value when the mesh has none
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_IndexCount), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

} // namespace Engine
