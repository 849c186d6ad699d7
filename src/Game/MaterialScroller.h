// Writes a fixed texture offset into its object's own material every frame.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Render/Material.h"

#include <glm/glm.hpp>

#include <memory>

class MaterialScroller : public Engine::Component {
public:
    glm::vec2 speed{0};
    // The object's own material instance, taken when it wakes.
    std::shared_ptr<Engine::Material> targetMaterial;

protected:
    void OnWake() override;
    void OnFrame() override;
};
