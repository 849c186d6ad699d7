// The contact shadow's placement.
#include "Game/ContactShadow.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/GameManager.h"

void ContactShadow::OnFrame() {
    const GameManager* manager = GameManager::Instance();
    const Engine::SceneObject* target = manager != nullptr ? manager->TargetObject() : nullptr;
    const Engine::MeshRenderer* mesh =
        target != nullptr ? target->GetComponent<Engine::MeshRenderer>() : nullptr;
    if (mesh == nullptr || !mesh->SharedMesh())
        return;
    // The mesh's own footprint turned with the object: the shadow keeps a long object's outline.
    const Engine::Transform& from = target->GetTransform();
    const Engine::Bounds& local = mesh->SharedMesh()->GetBounds();
    const glm::vec3 scale = from.LossyScale();
    const glm::vec3 centre = from.TransformPoint(local.center);
    Engine::Transform& t = GetTransform();
    t.SetPosition({centre.x, height, centre.z});
    t.SetRotation(from.Rotation());
    // The shadow's disc is one unit across.
    t.SetLocalScale({2 * spread * local.extents.x * scale.x, 1, 2 * spread * local.extents.z * scale.z});
}
