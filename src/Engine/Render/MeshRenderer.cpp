// The mesh renderer's shared-until-owned assets.
#include "Engine/Render/MeshRenderer.h"

#include "Engine/Core/SceneObject.h"

namespace Engine {

// Holds a mesh and a material that start out shared and replaces each with a private copy when the
// object asks for its own. A flag per asset tells whether a request copies or returns the copy
// made earlier; setting a new asset clears its flag.
MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : m_Mesh(std::move(mesh)), m_Material(std::move(material)) {}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
    m_Mesh = std::move(mesh);
    // Left set, this flag would make the next OwnMesh hand out the new shared asset itself instead
    // of a copy.
    m_OwnsMesh = false;
}

std::shared_ptr<Mesh> MeshRenderer::OwnMesh() {
    if (!m_Mesh)
        return nullptr;
    if (!m_OwnsMesh) {
        m_Mesh = std::make_shared<Mesh>(*m_Mesh);
        m_OwnsMesh = true;
    }
    return m_Mesh;
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
    m_Material = std::move(material);
    m_OwnsMaterial = false;
}

std::shared_ptr<Material> MeshRenderer::OwnMaterial() {
    if (!m_OwnsMaterial) {
        m_Material = m_Material ? std::make_shared<Material>(*m_Material) : std::make_shared<Material>();
        m_OwnsMaterial = true;
    }
    return m_Material;
}

Bounds MeshRenderer::WorldBounds() const {
    const glm::mat4 model = GetTransform().LocalToWorldMatrix();
    if (!m_Mesh)
        return {glm::vec3(model[3]), glm::vec3(0)};
    const Bounds& local = m_Mesh->GetBounds();
    glm::vec3 lo(0), hi(0);
    for (int corner = 0; corner < 8; ++corner) {
        // The low three bits of corner pick the signs: corner 5 (binary 101) gives (1, -1, 1).
        const glm::vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
        const glm::vec3 p = glm::vec3(model * glm::vec4(local.center + sign * local.extents, 1));
        // Corner 0 seeds both limits; starting from the zero vectors would stretch the box to the
        // world origin.
        lo = corner == 0 ? p : glm::min(lo, p);
        hi = corner == 0 ? p : glm::max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}

} // namespace Engine
