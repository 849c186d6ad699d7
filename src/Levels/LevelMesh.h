// The mesh of a level's object, from a built-in shape or from a model file.
#pragma once

#include "Levels/LevelCatalogue.h"
#include "Levels/MeshData.h"

namespace App {

class LevelMesh {
public:
    // The entry's object, `entry.size` across, standing on the ground; the entry comes from
    // LevelCatalogue::Load, which checked its shape name or read its model.
    static MeshData Build(const LevelEntry& entry);
};

} // namespace App
