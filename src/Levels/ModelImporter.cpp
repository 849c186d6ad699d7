// Reading model files by their kind, and turning them into level meshes.
#include "Levels/ModelImporter.h"

#include "Levels/GltfReader.h"
#include "Levels/MeshSubdivider.h"
#include "Levels/ObjReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fmt/format.h>
#include <unordered_map>

namespace App {

namespace {

std::string LowerExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

ModelData ReadByKind(const std::filesystem::path& file) {
    const std::string extension = LowerExtension(file);
    if (extension != ".gltf" && extension != ".glb" && extension != ".obj")
        throw ModelError("is not a model file this game reads (.gltf, .glb or .obj)");
    if (extension == ".obj")
        return ObjReader::Read(file);
    return GltfReader::Read(file, extension == ".glb");
}

// A surface has two triangles at an edge, a seam of parts a few; a model of many coincident copies of one
// surface (a node listed by thousands of parents) has hundreds, and subdividing those edges over and over
// would take gigabytes. The shipped models have at most 32 at one edge (the bicycle's hubs).
constexpr int MAX_EDGE_USES = 64;

void CheckEdgeUses(const ModelData& model) {
    std::unordered_map<uint64_t, int> uses;
    uses.reserve(model.indices.size());
    for (size_t t = 0; t + 2 < model.indices.size(); t += 3)
        for (size_t e = 0; e < 3; ++e) {
            const uint64_t a = model.indices[t + e], b = model.indices[t + (e + 1) % 3];
            if (++uses[std::min(a, b) << 32 | std::max(a, b)] > MAX_EDGE_USES)
                throw ModelError(
                    fmt::format("has more than {} triangles at one edge (many copies of one surface "
                                "in the same place?)",
                                MAX_EDGE_USES));
        }
}

void CheckGeometry(const ModelData& model) {
    for (const glm::vec3& p : model.positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw ModelError("has a vertex position that is not a finite number");
    for (size_t t = 0; t + 2 < model.indices.size(); t += 3) {
        const glm::vec3& a = model.positions[model.indices[t]];
        const glm::vec3 n =
            glm::cross(model.positions[model.indices[t + 1]] - a, model.positions[model.indices[t + 2]] - a);
        if (glm::dot(n, n) > 0)
            return;
    }
    throw ModelError("has no triangles");
}

} // namespace

ModelData ModelImporter::Read(const std::filesystem::path& file) {
    try {
        ModelData model = ReadByKind(file);
        CheckGeometry(model);
        return model;
    } catch (const ModelError& e) {
        throw ModelError(file.string() + ": " + e.what());
    }
}

MeshData ModelImporter::Prepare(ModelData model, float size) {
    model.Weld();
    CheckEdgeUses(model);
    for (glm::vec3& p : model.positions)
        p = ModelData::TurnedHalfRound(p);
    MeshData::FitOnGround(model.positions, size);
    model.DropFacesOnGround(GROUND_TOLERANCE * size);
    if (model.indices.empty())
        throw ModelError("lies flat on the turntable: every face rests on it, where no spray reaches");
    model.Simplify(MAX_VERTICES);
    MeshSubdivider::Subdivide(model, MIN_VERTICES, MAX_EDGE);
    return model.ToMesh();
}

} // namespace App
