// Conversions between the linear colours model files store and the display colours the game's shaders use.
#pragma once

#include <glm/glm.hpp>

namespace App {

class ColourSpace {
public:
    // The sRGB transfer function per channel; channels are clamped to 0..1 first.
    static glm::vec3 LinearToDisplay(glm::vec3 linear);
    static glm::vec3 DisplayToLinear(glm::vec3 display);
};

} // namespace App
