// Reading model files by their kind, and turning them into level meshes.
#include "Levels/ModelImporter.h"

#include "Levels/GltfReader.h"
#include "Levels/MeshSubdivider.h"
#include "Levels/ObjReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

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
