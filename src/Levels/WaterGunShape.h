// The toy water gun in the player's hand, built from the same smooth parts as the level objects: a
// rounded body, a see-through-blue tank on top, a nozzle, a grip with its trigger.
#pragma once

#include "Engine/Render/Mesh.h"
#include "Levels/MeshData.h"

#include <glm/glm.hpp>
#include <memory>

namespace App {

// The painted parts' colours; the tank, its water and the trigger keep their own.
struct WaterGunPaint {
    glm::vec3 body{1.0f, 0.5f, 0.12f};
    glm::vec3 trim{1.0f, 0.84f, 0.2f};
    glm::vec3 nozzle{0.1f, 0.62f, 0.72f}; // the barrel, its pump and the grip
};

class WaterGunShape {
public:
    // Where the water leaves the nozzle, in the gun's own units (the gun points along +Z).
    static constexpr glm::vec3 MUZZLE{0.0f, 0.05f, 0.66f};

    // The parts with their colours, the grip's top at the origin.
    static MeshData Build(const WaterGunPaint& paint = {});
    // The same as a mesh whose vertex colours are the parts' colours, for the lit shader.
    static std::shared_ptr<Engine::Mesh> Mesh(const WaterGunPaint& paint = {});
};

} // namespace App
