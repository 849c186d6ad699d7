// A template (prefab): data from which Instantiate builds a fresh scene object tree.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace Engine {

class SceneObject;

struct Prefab {
    std::string name;
    // The template's pose, used when Instantiate is given none.
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    // Adds the components and children to the freshly made root. Nothing wakes until it returns.
    std::function<void(SceneObject& root)> build;
};

} // namespace Engine
