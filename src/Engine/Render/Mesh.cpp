// The mesh's data and its changed-colour bookkeeping.
#include "Engine/Render/Mesh.h"

#include "Engine/Render/GpuMesh.h"
#include "Engine/Render/PointBlockTree.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace Engine {

namespace {
const glm::vec4 WHITE{1, 1, 1, 1};
}

// The constructors and destructor are defined here because the unique_ptr to GpuMesh needs the
// complete type, which the header only declares.
Mesh::Mesh() = default;
Mesh::Mesh(std::string name) : m_Name(std::move(name)) {}
Mesh::~Mesh() = default;

// The copy's version starts again at 1, so a closedness result still valid in the source is filed
// under the copy's own version; a stale one gets 0 and is worked out again. The pending colour
// ranges are left out because the copy has no GPU buffers yet and its first Sync sends everything.
Mesh::Mesh(const Mesh& other)
    : m_Name(other.m_Name), m_Positions(other.m_Positions), m_Normals(other.m_Normals),
      m_Colors(other.m_Colors), m_SecondaryColors(other.m_SecondaryColors), m_Indices(other.m_Indices),
      m_Bounds(other.m_Bounds), m_PointTree(other.m_PointTree),
      m_ClosedVersion(other.m_ClosedVersion == other.m_GeometryVersion ? m_GeometryVersion : 0),
      m_Closed(other.m_Closed) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other)
        return *this;
    m_Name = other.m_Name;
    m_Positions = other.m_Positions;
    m_Normals = other.m_Normals;
    m_Colors = other.m_Colors;
    m_SecondaryColors = other.m_SecondaryColors;
    m_Indices = other.m_Indices;
    m_Bounds = other.m_Bounds;
    m_PointTree = other.m_PointTree;
    // This mesh keeps its own GPU copy and version count. Bumping the version makes the next Sync
    // replace the old buffers and IsClosed work out its answer again.
    GeometryChanged();
    return *this;
}

// Called after every change that the GPU copy or IsClosed depends on, apart from colour writes.
// Clearing the ranges also matters for SetPositions: with fewer vertices, old ranges could reach
// past the end of the new colour array.
void Mesh::GeometryChanged() {
    ++m_GeometryVersion;
    // A geometry upload sends every colour as well.
    m_ColorDirty.Clear();
}

void Mesh::SetPositions(std::vector<glm::vec3> positions) {
    if (positions.size() > UINT32_MAX)
        throw std::invalid_argument("mesh " + m_Name + ": too many vertices for 32-bit indices");
    const bool resized = positions.size() != m_Positions.size();
    m_Positions = std::move(positions);
    // The tree indexes the old positions, so it goes even when the count stays the same.
    m_PointTree.reset();
    // With an unchanged count, the normals, colours and indices stay as they were; a caller that
    // moves vertices calls RecalculateNormals itself if the shading should follow.
    if (resized) {
        m_Normals.assign(m_Positions.size(), glm::vec3(0));
        m_Colors.assign(m_Positions.size(), WHITE);
        m_SecondaryColors.clear();
        m_Indices.clear();
    }
    RecalculateBounds();
    GeometryChanged();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    if (normals.size() != m_Positions.size())
        throw std::invalid_argument("mesh " + m_Name + ": " + std::to_string(normals.size()) +
                                    " normals for " + std::to_string(m_Positions.size()) + " vertices");
    m_Normals = std::move(normals);
    GeometryChanged();
}

// Everything is checked before the move, so a throw leaves the mesh as it was. SmoothNormals and
// IsClosed rely on this check, as they index the vertices without testing.
void Mesh::SetIndices(std::vector<uint32_t> indices) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("mesh " + m_Name + ": index count is not a multiple of three");
    const size_t count = m_Positions.size();
    for (uint32_t index : indices)
        if (index >= count)
            throw std::invalid_argument("mesh " + m_Name + ": index " + std::to_string(index) +
                                        " past the last vertex");
    m_Indices = std::move(indices);
    GeometryChanged();
}

// Second colours have no range tracking, so a change to them counts as a geometry change and sends
// the whole mesh again.
void Mesh::SetSecondaryColors(std::vector<glm::vec4> colors) {
    if (!colors.empty() && colors.size() != m_Positions.size())
        throw std::invalid_argument("mesh " + m_Name + ": " + std::to_string(colors.size()) +
                                    " second colours for " + std::to_string(m_Positions.size()) +
                                    " vertices");
    m_SecondaryColors = std::move(colors);
    GeometryChanged();
}

void Mesh::SetColors(std::span<const glm::vec4> colors) {
    if (colors.size() != m_Colors.size())
        throw std::invalid_argument("mesh " + m_Name + ": " + std::to_string(colors.size()) +
                                    " colours for " + std::to_string(m_Colors.size()) + " vertices");
    const size_t n = colors.size();
    // Trims equal entries from both ends. If only colours 2 and 7 of 10 differ, first is 2 and
    // last is 7, and the range [2, 8) is marked, unchanged entries between them included.
    size_t first = 0;
    while (first < n && colors[first] == m_Colors[first])
        ++first;
    if (first == n)
        return; // nothing changed, nothing to send
    // Entry first is known to differ, so the backward scan stops there at the latest and last
    // cannot drop below it.
    size_t last = n - 1;
    while (last > first && colors[last] == m_Colors[last])
        --last;
    std::copy(colors.begin() + static_cast<std::ptrdiff_t>(first),
              colors.begin() + static_cast<std::ptrdiff_t>(last + 1),
              m_Colors.begin() + static_cast<std::ptrdiff_t>(first));
    m_ColorDirty.Include(static_cast<uint32_t>(first), static_cast<uint32_t>(last + 1));
}

void Mesh::SetColors(uint32_t first, std::span<const glm::vec4> colors) {
    // The sum is made in size_t so that a large first cannot wrap around in 32 bits and pass the
    // check.
    if (static_cast<size_t>(first) + colors.size() > m_Colors.size())
        throw std::out_of_range("mesh " + m_Name + ": colours written past the last vertex");
    if (colors.empty())
        return;
    std::copy(colors.begin(), colors.end(), m_Colors.begin() + first);
    // Marked without comparing, so writing equal colours still costs an upload.
    m_ColorDirty.Include(first, first + static_cast<uint32_t>(colors.size()));
}

void Mesh::SetColor(uint32_t index, const glm::vec4& color) {
    if (index >= m_Colors.size())
        throw std::out_of_range("mesh " + m_Name + ": colour index " + std::to_string(index) +
                                " past the end");
    m_Colors[index] = color;
    m_ColorDirty.Include(index, index + 1);
}

void Mesh::SetAllColors(const glm::vec4& color) {
    std::fill(m_Colors.begin(), m_Colors.end(), color);
    m_ColorDirty.Include(0, static_cast<uint32_t>(m_Colors.size()));
}

// Throws for a reversed range, while an empty one (first equal to end) is accepted and marks
// nothing.
void Mesh::MarkColorsChanged(uint32_t first, uint32_t end) {
    if (end > m_Colors.size() || first > end)
        throw std::out_of_range("mesh " + m_Name + ": colours marked past the last vertex");
    if (first < end)
        m_ColorDirty.Include(first, end);
}

// Hands over the ranges and forgets them in one step, so the caller must upload what it gets.
// GpuMesh::Sync uses it both to send the ranges and to discard them after a full upload.
IndexRanges Mesh::TakeColorUpload() {
    const IndexRanges ranges = m_ColorDirty;
    m_ColorDirty.Clear();
    return ranges;
}

// Only the counts are compared; that the tree was built over these very positions is up to the
// caller. The version stays put because the GPU copy does not use the tree.
void Mesh::SetPointTree(std::shared_ptr<const PointBlockTree> tree) {
    if (tree != nullptr && tree->PointCount() != m_Positions.size())
        throw std::invalid_argument("mesh " + m_Name + ": a point tree over " +
                                    std::to_string(tree->PointCount()) + " points for " +
                                    std::to_string(m_Positions.size()) + " vertices");
    m_PointTree = std::move(tree);
}

void SmoothNormals(std::span<const glm::vec3> positions, std::span<const uint32_t> indices,
                   std::vector<glm::vec3>& normals) {
    std::vector<glm::vec3> sums(positions.size(), glm::vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Clockwise triangles face the viewer in our left-handed world; this cross product points there.
        const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    // Resizing keeps the entries already there, which are the fallback for vertices whose sum is
    // zero; added ones start at zero and end up pointing up.
    normals.resize(positions.size(), glm::vec3(0));
    for (size_t i = 0; i < sums.size(); ++i) {
        const float length = glm::length(sums[i]);
        if (length > 0)
            normals[i] = sums[i] / length;
        else if (!(glm::length(normals[i]) > 0))
            normals[i] = glm::vec3(0, 1, 0);
    }
}

void Mesh::RecalculateNormals() {
    SmoothNormals(m_Positions, m_Indices, m_Normals);
    GeometryChanged();
}

void Mesh::RecalculateBounds() {
    if (m_Positions.empty()) {
        m_Bounds = {};
        return;
    }
    // Starting from a real vertex rather than from zero keeps the origin out of the bounds of a
    // mesh that lies away from it.
    glm::vec3 lo = m_Positions.front(), hi = m_Positions.front();
    for (const glm::vec3& p : m_Positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    m_Bounds = Bounds::FromMinMax(lo, hi);
}

GpuMesh& Mesh::EnsureGpu() {
    if (!m_Gpu)
        m_Gpu = std::make_unique<GpuMesh>();
    return *m_Gpu;
}

// Welds vertices by position, counts how many triangles use each edge, and calls the mesh closed
// when every count is 2. A tetrahedron's 4 triangles visit 12 edges, each of its 6 twice, so it is
// closed; a lone triangle's edges count 1 each.
bool Mesh::IsClosed() const {
    if (m_ClosedVersion == m_GeometryVersion)
        return m_Closed;
    // The result is filed under the current version before the early return, so a mesh without
    // indices is remembered as open too.
    m_ClosedVersion = m_GeometryVersion;
    m_Closed = false;
    if (m_Indices.empty())
        return false;
    // One id per position, to a millionth of the mesh's size: seams made by sine and cosine meet only to
    // about that. Merging points that close cannot make an open mesh look closed.
    glm::vec3 lo(m_Positions[0]), hi(m_Positions[0]);
    for (const glm::vec3& p : m_Positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec3 extent = hi - lo;
    // The 1e-30 floor keeps the cell above zero when all the points coincide, so the division
    // below stays defined.
    const float cell = std::max({extent.x, extent.y, extent.z, 1e-30f}) * 1e-6f;
    std::unordered_map<uint64_t, uint32_t> ids(m_Positions.size());
    std::vector<uint32_t> welded(m_Positions.size());
    for (size_t i = 0; i < m_Positions.size(); ++i) {
        const glm::vec3 q = glm::round((m_Positions[i] - lo) / cell); // below 2^21 a side
        const uint64_t key = (static_cast<uint64_t>(q.x) << 42) | (static_cast<uint64_t>(q.y) << 21) |
                             static_cast<uint64_t>(q.z);
        // emplace leaves an existing key alone and returns its entry, so a repeated position gets
        // the id of its first vertex; a new one gets the next number, the map's size before the
        // insertion.
        welded[i] = ids.emplace(key, static_cast<uint32_t>(ids.size())).first->second;
    }
    // Each undirected edge once per triangle that has it.
    std::unordered_map<uint64_t, uint32_t> edges(m_Indices.size());
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3) {
        const uint32_t v[3] = {welded[m_Indices[t]], welded[m_Indices[t + 1]], welded[m_Indices[t + 2]]};
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            continue; // no area, no faces
        for (int e = 0; e < 3; ++e) {
            // Ordering the ends makes 3-7 and 7-3 the same key, so neighbouring triangles that run
            // along the edge in opposite directions count together.
            const uint32_t a = std::min(v[e], v[(e + 1) % 3]), b = std::max(v[e], v[(e + 1) % 3]);
            ++edges[(static_cast<uint64_t>(a) << 32) | b];
        }
    }
    // With only degenerate triangles there are no edges, and the mesh counts as open.
    m_Closed = !edges.empty();
    for (const auto& [edge, count] : edges)
        if (count != 2) {
            m_Closed = false;
            break;
        }
    return m_Closed;
}

} // namespace Engine
