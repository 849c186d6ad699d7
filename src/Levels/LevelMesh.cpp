// Built-in shapes and imported models behind one call.
#include "Levels/LevelMesh.h"

#include "Engine/Render/Mesh.h"
#include "Levels/LevelShapes.h"

#include <stdexcept>

namespace App {

// Turns a level entry into mesh data, with a model taking precedence over a shape name, and
// converts mesh data into an engine mesh; an entry with neither a model nor a known shape throws
// std::invalid_argument.
MeshData LevelMesh::Build(const LevelEntry& entry) {
    if (entry.modelMesh || !entry.modelFile.empty())
        return LevelCatalogue::ModelMesh(entry); // read now if Load left it to the level's build
    auto shape = LevelShapes::Build(entry.shape, entry.size);
    if (!shape)
        throw std::invalid_argument("level \"" + entry.name + "\" names no known shape and no model");
    // Dereferencing the optional gives an lvalue, so without the move the whole mesh would be
    // copied.
    return std::move(*shape);
}

std::shared_ptr<Engine::Mesh> LevelMesh::ToMesh(MeshData data, std::string name) {
    auto mesh = std::make_shared<Engine::Mesh>(std::move(name));
    std::vector<glm::vec4> albedo;
    albedo.reserve(data.albedo.size());
    for (const glm::vec3& c : data.albedo)
        albedo.emplace_back(c, 1.0f);
    mesh->SetPositions(std::move(data.positions));
    mesh->SetNormals(std::move(data.normals));
    mesh->SetIndices(std::move(data.indices));
    mesh->SetSecondaryColors(std::move(albedo));
    return mesh;
}

} // namespace App
