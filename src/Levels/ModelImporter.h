// Level objects from model files: glTF 2.0 (.gltf, .glb) and Wavefront OBJ (.obj with its .mtl).
#pragma once

#include "Levels/MeshData.h"
#include "Levels/ModelData.h"

#include <filesystem>

namespace App {

class ModelImporter {
public:
    // Cleaning needs enough vertices to spread smoothly, and not so many that a step gets slow.
    static constexpr size_t MIN_VERTICES = 20000;
    static constexpr size_t MAX_VERTICES = 150000;
    // No two neighbouring vertices farther apart than this (world units): the cleaner's radius, so a hit
    // anywhere on an edge cleans at least one of its ends.
    static constexpr float MAX_EDGE = 1.0f;

    // A face within this share of the size of the ground rests on the turntable.
    static constexpr float GROUND_TOLERANCE = 1e-4f;

    // Reads the file, with every texture it uses; throws ModelError "<file>: <what is wrong>" when it is
    // missing, unreadable, of an unknown kind, has no triangles or a texture that does not load.
    static ModelData Read(const std::filesystem::path& file);
    // The level mesh: welded, its front turned to the player, standing on the ground centred, `size` across,
    // open where it rests on the turntable, subdivided or simplified into the vertex range above, with its
    // clean colours. Throws ModelError when every face rests on the turntable.
    static MeshData Prepare(ModelData model, float size);
};

} // namespace App
