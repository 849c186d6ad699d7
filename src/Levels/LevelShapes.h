// The level objects, generated in code: a car, a rubber duck, a teapot, a barrel, a garden gnome, a bicycle,
// a fire hydrant, a piggy bank.
#pragma once

#include "Levels/MeshData.h"

#include <optional>
#include <string>
#include <vector>

namespace App {

class LevelShapes {
public:
    // The names a level file may use.
    static const std::vector<std::string>& Names();
    // The shape's mesh, standing on y = 0, centred, `size` world units across; empty for an unknown name.
    static std::optional<MeshData> Build(const std::string& name, float size);
};

} // namespace App
