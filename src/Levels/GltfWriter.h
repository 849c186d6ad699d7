// Writes a level mesh as a glTF binary (.glb), so it can be edited in a modelling tool and come back.
#pragma once

#include "Levels/MeshData.h"

#include <filesystem>
#include <string>

namespace App {

class GltfWriter {
public:
    // One node with one triangle mesh: positions and normals (turned so the side the player sees first
    // is the file's front), and the clean colours as vertex colours (COLOR_0, linear, under a white
    // material), all as the model importer reads them back.
    // The file is replaced only once the new one is complete. Empty, or why it could not be written.
    static std::string WriteBinary(const MeshData& mesh, const std::string& name,
                                   const std::filesystem::path& file);
};

} // namespace App
