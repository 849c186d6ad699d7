// A level object read from a model file, before it becomes a level mesh: triangles over vertices that
// carry texture coordinates, a linear colour (material factor times vertex colour) and a texture.
#pragma once

#include "Levels/MeshData.h"
#include "Levels/ModelImage.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace App {

// What is wrong with a model file, in words for the start-up error line.
class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ModelData {
    static constexpr int32_t NO_IMAGE = -1;
    // Bounds on a model file, checked by its reader before anything is allocated for them. A level mesh is
    // simplified to 150,000 vertices anyway; a model far past these is a mistake or an attack, and would
    // cost gigabytes.
    static constexpr size_t MAX_FILE_VERTICES = 2'000'000;
    static constexpr size_t MAX_FILE_TRIANGLES = 2'000'000;
    // A coordinate farther than this from the origin (after a glTF's node transforms) would shrink the rest
    // of the model to nothing when it is fitted to its size.
    static constexpr double MAX_COORDINATE = 1e7;

    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;     // v runs down from the image's top row
    std::vector<glm::vec3> colours; // linear
    std::vector<int32_t> imageOf;   // index into `images`, or NO_IMAGE
    std::vector<uint32_t> indices;
    std::vector<ModelImage> images;
    // What the file held, by name, for a designer's check: its materials, its textures' files (or names)
    // and the glTF extensions it uses.
    std::vector<std::string> materialNames, textureNames, extensions;

    // Model files face their front along +Z; the game's camera looks along +Z at the object's -Z side.
    // Turning half round about the vertical brings a model's front to the player, and an exported level
    // back to the file's convention (the turn is its own inverse).
    static glm::vec3 TurnedHalfRound(glm::vec3 v) { return {-v.x, v.y, -v.z}; }

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    void AddVertex(glm::vec3 position, glm::vec2 uv, glm::vec3 colour, int32_t image);
    // Keeps vertex `i` as vertex `remap[i]` of `count`; ~0u drops it.
    void Remap(const std::vector<uint32_t>& remap, size_t count);

    // Merges vertices whose position, texture coordinates, colour and texture are all equal, so a seam
    // that only split normals becomes shared vertices; drops triangles that collapse on the way.
    void Weld();
    // Leaves out the triangles whose corners all lie within `tolerance` of y = 0, and the vertices only they
    // used: standing on the turntable, no spray reaches them (the built-in shapes are open there too).
    void DropFacesOnGround(float tolerance);
    // Reduces the mesh to about `maxVertices` vertices where it has more (edges collapse, borders stay).
    void Simplify(size_t maxVertices);
    // The level mesh: each vertex's display colour (its colour times its texture there) and smooth normals.
    MeshData ToMesh() const;
};

} // namespace App
