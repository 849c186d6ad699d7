// Reads a glTF 2.0 model (.gltf with its buffers, or .glb) into one object: every mesh of the scene's
// nodes, placed by the nodes' transforms, coloured by base colour factor, base colour texture and COLOR_0.
#pragma once

#include "Levels/ModelData.h"

#include <filesystem>

namespace App {

class GltfReader {
public:
    // Reads a .glb when `binary`, else a .gltf; throws ModelError saying what is wrong (not naming the file).
    static ModelData Read(const std::filesystem::path& file, bool binary);
};

} // namespace App
