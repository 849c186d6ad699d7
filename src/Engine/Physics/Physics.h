// Ray casts against the colliders of the current runtime, and the layer masks they filter by.
#pragma once

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/RaycastHit.h"

#include <cstdint>
#include <optional>

namespace Engine {

class Physics {
public:
    static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;
    // Every layer but "Ignore Raycast".
    static constexpr uint32_t DEFAULT_RAYCAST_LAYERS =
        ALL_LAYERS & ~(1u << SceneObject::IGNORE_RAYCAST_LAYER);

    // The mask bit of a layer (0..31); 0 for a layer outside that range, which no mask selects.
    static constexpr uint32_t LayerBit(int layer) {
        return layer >= 0 && layer < 32 ? (1u << static_cast<unsigned>(layer)) : 0u;
    }

    // The nearest hit of the ray from `origin` along `direction` (need not be unit length) within
    // `maxDistance` on an active, enabled collider whose object's layer is in `layerMask`; nothing for a zero
    // direction.
    static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance, uint32_t layerMask = DEFAULT_RAYCAST_LAYERS);
};

} // namespace Engine
