// What a ray cast hit: where, the surface normal there, how far along the ray, and which collider.
#pragma once

#include <glm/glm.hpp>

namespace Engine {

class Collider;
class SceneObject;

// The pointers are valid for the frame of the cast (objects are removed at the end of a frame at the
// earliest).
struct RaycastHit {
    glm::vec3 point{0};
    // Unit normal of the surface, facing the ray's origin.
    glm::vec3 normal{0};
    // From the ray's origin to `point`, in world units.
    float distance = 0;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    // Index of the hit triangle for mesh colliders, -1 for other shapes.
    int triangleIndex = -1;
};

} // namespace Engine
