// Where a UI element ends up: its layout rectangle in canvas units and the mapping to screen pixels.
#pragma once

#include "Engine/Core/Application.h"

#include <glm/glm.hpp>

namespace Engine {

// Canvas units and screen pixels both have their origin at the bottom left, y up.
struct UIPlacement {
    Rect rect;              // layout rectangle, canvas units
    glm::vec2 offset{0.0f}; // screen pixel = offset + scale × canvas point
    glm::vec2 scale{1.0f};
    float alpha = 1.0f; // product of the alphas down the hierarchy
    // Set below a UIMask: drawing is cut to `clip` (screen pixels, origin at the bottom left).
    bool clipped = false;
    Rect clip;

    glm::vec2 ToScreen(glm::vec2 point) const { return offset + scale * point; }
    Rect ScreenRect() const {
        const glm::vec2 a = ToScreen({rect.x, rect.y});
        const glm::vec2 b = ToScreen({rect.x + rect.width, rect.y + rect.height});
        const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

} // namespace Engine
