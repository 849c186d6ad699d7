// Built-in shapes and imported models behind one call.
#include "Levels/LevelMesh.h"

#include "Levels/LevelShapes.h"

#include <stdexcept>

namespace App {

MeshData LevelMesh::Build(const LevelEntry& entry) {
    if (entry.modelMesh)
        return *entry.modelMesh;
    auto shape = LevelShapes::Build(entry.shape, entry.size);
    if (!shape)
        throw std::invalid_argument("level \"" + entry.name + "\" names no known shape and no model");
    return std::move(*shape);
}

} // namespace App
