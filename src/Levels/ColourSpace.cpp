// The sRGB transfer function and its inverse.
#include "Levels/ColourSpace.h"

#include "Engine/Base/SteadyMath.h"

#include <cmath>

namespace App {

namespace {
float Encode(float c) {
    c = glm::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * Engine::Steady::Pow(c, 1.0f / 2.4f) - 0.055f;
}

float Decode(float c) {
    c = glm::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : Engine::Steady::Pow((c + 0.055f) / 1.055f, 2.4f);
}
} // namespace

glm::vec3 ColourSpace::LinearToDisplay(glm::vec3 linear) {
    return {Encode(linear.r), Encode(linear.g), Encode(linear.b)};
}

glm::vec3 ColourSpace::DisplayToLinear(glm::vec3 display) {
    return {Decode(display.r), Decode(display.g), Decode(display.b)};
}

} // namespace App
