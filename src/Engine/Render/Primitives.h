// Builders for simple meshes: quad, ground plane, cube and sphere, all with white vertex colours and
// clockwise front faces (our left-handed convention), optionally subdivided so that vertex colours can vary.
#pragma once

#include "Engine/Render/Mesh.h"

#include <memory>

namespace Engine {

class Primitives {
public:
    // A quad in the XY plane facing -Z (towards a camera looking along +Z), centred on the origin.
    static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1, int divisions = 1);
    // A square in the XZ plane facing +Y, centred on the origin: the ground.
    static std::shared_ptr<Mesh> Plane(float size = 100, int divisions = 10);
    // A cube centred on the origin; every face split into divisions × divisions quads.
    static std::shared_ptr<Mesh> Cube(float size = 1, int divisions = 1);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // An open round tube along +Z from 0 to `length`, its radius going from `startRadius` to `endRadius`
    // (the sides only, facing outwards).
    static std::shared_ptr<Mesh> TaperedTube(float startRadius, float endRadius, float length,
                                             int segments = 16, int rows = 8);
    // A large ground plane in one colour at height y.
    static std::shared_ptr<Mesh> Ground(const glm::vec4& color, float size = 200, float y = 0);
};

} // namespace Engine
