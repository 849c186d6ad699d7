// Splits a model's longest edges until it has enough vertices to clean smoothly.
#pragma once

#include "Levels/ModelData.h"

namespace App {

class MeshSubdivider {
public:
    // Splits edges at their midpoints (positions, texture coordinates and colours interpolated), longest
    // first, until the mesh has at least `minVertices` vertices and no edge longer than `maxEdge`. An edge
    // shared by two triangles is split for both, so no cracks open.
    static void Subdivide(ModelData& model, size_t minVertices, float maxEdge);
};

} // namespace App
