// Welding, simplifying and finishing a model's mesh, with meshoptimizer.
#include "Levels/ModelData.h"

#include "Levels/ColourSpace.h"

#include <cmath>
#include <meshoptimizer.h>

namespace App {

namespace {
// Drops the sign of zero, so that -0 and 0 weld.
glm::vec3 Canonical(glm::vec3 v) {
    // Adding 0 turns -0 into +0 and leaves other numbers as they are. Weld compares bytes, where
    // the two zeros differ.
    return v + glm::vec3(0.0f);
}
glm::vec2 Canonical(glm::vec2 v) {
    return v + glm::vec2(0.0f);
}

// Where several old vertices share a new number, the last copy wins, which is harmless when the
// copies are equal, as after welding.
template <class T>
void RemapStream(std::vector<T>& stream, const std::vector<uint32_t>& remap, size_t count) {
    std::vector<T> out(count);
    for (size_t i = 0; i < stream.size(); ++i)
        if (remap[i] != ~0u)
            out[remap[i]] = stream[i];
    stream = std::move(out);
}
} // namespace

// All four streams grow together, so one index means the same vertex in each of them.
void ModelData::AddVertex(glm::vec3 position, glm::vec2 uv, glm::vec3 colour, int32_t image) {
    positions.push_back(Canonical(position));
    uvs.push_back(Canonical(uv));
    colours.push_back(Canonical(colour));
    imageOf.push_back(image);
}

void ModelData::Remap(const std::vector<uint32_t>& remap, size_t count) {
    RemapStream(positions, remap, count);
    RemapStream(uvs, remap, count);
    RemapStream(colours, remap, count);
    RemapStream(imageOf, remap, count);
    // An index to a dropped vertex would become ~0u, so triangles that use one must be gone before
    // this runs.
    for (uint32_t& index : indices)
        index = remap[index];
}

void ModelData::Weld() {
    const meshopt_Stream streams[] = {
        {positions.data(), sizeof(glm::vec3), sizeof(glm::vec3)},
        {uvs.data(), sizeof(glm::vec2), sizeof(glm::vec2)},
        {colours.data(), sizeof(glm::vec3), sizeof(glm::vec3)},
        {imageOf.data(), sizeof(int32_t), sizeof(int32_t)},
    };
    std::vector<uint32_t> remap(VertexCount());
    const size_t count = meshopt_generateVertexRemapMulti(remap.data(), indices.data(), indices.size(),
                                                          VertexCount(), streams, std::size(streams));
    // Number the welded vertices in the order of their first copies, so the order of the file survives.
    std::vector<uint32_t> renumber(count, ~0u);
    // A table of 2, 0, 2, 1 becomes 0, 1, 0, 2: each target gets the next number when it first
    // turns up. Vertices no triangle uses are marked ~0u and stay so.
    uint32_t next = 0;
    for (uint32_t& target : remap)
        if (target != ~0u) {
            if (renumber[target] == ~0u)
                renumber[target] = next++;
            target = renumber[target];
        }
    Remap(remap, count);
    std::vector<uint32_t> kept;
    kept.reserve(indices.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Corners that were separate copies may now be one vertex, which leaves a triangle without
        // area.
        if (a != b && b != c && c != a)
            kept.insert(kept.end(), {a, b, c});
    }
    indices = std::move(kept);
}

void ModelData::DropFacesOnGround(float tolerance) {
    auto onGround = [&](uint32_t v) { return std::abs(positions[v].y) <= tolerance; };
    std::vector<uint32_t> kept;
    kept.reserve(indices.size());
    // One corner off the ground is enough to keep a triangle, so walls that merely touch the
    // ground stay.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        if (!onGround(indices[t]) || !onGround(indices[t + 1]) || !onGround(indices[t + 2]))
            kept.insert(kept.end(), {indices[t], indices[t + 1], indices[t + 2]});
    if (kept.size() == indices.size())
        return;
    indices = std::move(kept);
    // The vertices still used keep their order.
    std::vector<uint32_t> remap(VertexCount(), ~0u);
    // Zero only marks a vertex as used here; the loop below replaces it with the real number. If
    // only vertex 1 of four is unused, the table ends as 0, ~0u, 1, 2.
    for (uint32_t index : indices)
        remap[index] = 0;
    uint32_t next = 0;
    for (uint32_t& target : remap)
        if (target != ~0u)
            target = next++;
    Remap(remap, next);
}

void ModelData::Simplify(size_t maxVertices) {
    if (VertexCount() <= maxVertices)
        return;
    // Triangles shrink with the vertices; aim a little under the limit, as borders keep extra vertices.
    const double share = static_cast<double>(maxVertices) / static_cast<double>(VertexCount()) * 0.95;
    // Whole triangles are counted before the factor of 3, so the target is a valid index count.
    // For 300,000 vertices, 600,000 triangles and a limit of 150,000, the share is 0.475 and the
    // target about 855,000 indices.
    const size_t target = static_cast<size_t>(static_cast<double>(TriangleCount()) * share) * 3;
    std::vector<uint32_t> simplified(indices.size());
    const float allowedError = 0.05f; // of the model's extent; reaching the vertex count matters more
    // The call returns how many indices it wrote, and the resize cuts off the rest. It stops early
    // at the error bound, so the limit may not be reached. The result refers to existing vertices,
    // so their colours and texture coordinates still hold.
    simplified.resize(meshopt_simplify(simplified.data(), indices.data(), indices.size(), &positions[0].x,
                                       VertexCount(), sizeof(glm::vec3), target, allowedError));
    indices = std::move(simplified);
    std::vector<uint32_t> remap(VertexCount());
    // Numbers the vertices by first use in the triangles and marks those the simplifying left
    // unused, which Remap then drops.
    const size_t count =
        meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(), indices.size(), VertexCount());
    Remap(remap, count);
}

MeshData ModelData::ToMesh() const {
    MeshData mesh;
    mesh.positions = positions;
    mesh.indices = indices;
    mesh.albedo.reserve(VertexCount());
    for (size_t i = 0; i < VertexCount(); ++i) {
        glm::vec3 linear = colours[i];
        // NO_IMAGE is negative and must not reach the cast below. Colour and texture are
        // multiplied while linear and converted to display colour only afterwards.
        if (imageOf[i] != NO_IMAGE)
            linear *= images[static_cast<size_t>(imageOf[i])].Sample(uvs[i]);
        mesh.albedo.push_back(ColourSpace::LinearToDisplay(linear));
    }
    // Needs the positions and indices to be filled in already.
    mesh.ComputeNormals();
    return mesh;
}

} // namespace App
