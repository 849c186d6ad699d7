// The mesh of a level's object, from a built-in shape or from a model file.
#pragma once

#include "Levels/LevelCatalogue.h"
#include "Levels/MeshData.h"

#include <memory>
#include <string>

namespace Engine {
class Mesh;
} // namespace Engine

namespace App {

class LevelMesh {
public:
    // The entry's object, `entry.size` across, standing on the ground; the entry comes from
    // LevelCatalogue::Load, which checked its shape name and read its model or found its file. Throws
    // Engine::SettingsError for a model file that fails to read now.
    static MeshData Build(const LevelEntry& entry);
    // The level mesh as the engine draws it, converted once: the same vertices and triangles, the clean
    // colours (opaque) as the mesh's secondary colours. Its own colours are left for the caller to set.
    static std::shared_ptr<Engine::Mesh> ToMesh(MeshData data, std::string name);
};

} // namespace App
