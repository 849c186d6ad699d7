// Reads a Wavefront OBJ model with its MTL material library into one object: every object and group,
// coloured by each material's diffuse colour, diffuse texture and the vertex colours.
#pragma once

#include "Levels/ModelData.h"

#include <filesystem>

namespace App {

class ObjReader {
public:
    // Material libraries and textures are looked up beside the file. Throws ModelError saying what is
    // wrong (without the file's name).
    static ModelData Read(const std::filesystem::path& file);
};

} // namespace App
