// The material parameter writer.
#include "Game/MaterialScroller.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshRenderer.h"

// Waking stores the renderer's own material, and each frame writes speed into it unchanged, so
// nothing accumulates; with no material, a frame does nothing.
void MaterialScroller::OnWake() {
    if (auto* renderer = Object().GetComponent<Engine::MeshRenderer>())
        targetMaterial = renderer->OwnMaterial();
}

void MaterialScroller::OnFrame() {
    if (targetMaterial != nullptr)
        targetMaterial->SetVector(Engine::Material::BASE_MAP_ST, glm::vec4(speed.x, speed.y, 0, 0));
}
