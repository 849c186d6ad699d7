// Whether a vector is usable in a query: no infinity, no NaN (which would poison the broadphase).
#pragma once

#include <cmath>
#include <glm/vec3.hpp>

namespace Engine {

inline bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace Engine
