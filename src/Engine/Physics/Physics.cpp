// Ray casts through the current runtime's physics world.
#include "Engine/Physics/Physics.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Physics/PhysicsWorld.h"

namespace Engine {

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, uint32_t layerMask) {
    return Runtime::Current().EnsureSystem<PhysicsWorld>().Raycast(origin, direction, maxDistance, layerMask);
}

} // namespace Engine
