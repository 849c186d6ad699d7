// Where the play field's camera and water gun stand, and what the spray does: the game scene builds the
// field from these, and the level check measures from them what the spray can reach.
#pragma once

#include <glm/glm.hpp>

namespace App::PlayField {

// The camera's field of view at rest and while spraying, in degrees.
inline constexpr float REST_FOV = 55.0f;
inline constexpr float SPRAY_FOV = 47.0f;
// The camera rig's resting pose before it is fitted to the level's object (the fit keeps its orientation).
inline constexpr glm::vec3 RIG_POSITION{0, 4.2f, -8.8f};
inline constexpr glm::vec3 RIG_LOOKS_AT{0, 1.7f, 0};
// The viewport region (0..1 from the bottom left) the turning object stays within: what the HUD leaves free.
inline constexpr glm::vec2 FIT_VIEWPORT_MIN{0.06f, 0.28f};
inline constexpr glm::vec2 FIT_VIEWPORT_MAX{0.94f, 0.72f};
// The water gun in the camera's space (on a 9:16 phone; the screen's layout places it for the window), and
// its scale.
inline constexpr glm::vec3 GUN_POSITION{0.27f, -0.484f, 1.5f};
inline constexpr float GUN_SCALE = 0.42f;
// The camera's drift towards the finger at a screen edge, world units.
inline constexpr float CAMERA_DRIFT = 1.0f;
// The spray cleans within this distance of where it lands, world units.
inline constexpr float CLEANING_RADIUS = 1.0f;

} // namespace App::PlayField
