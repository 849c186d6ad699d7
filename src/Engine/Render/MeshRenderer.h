// Draws a mesh with a material at its scene object's pose. Mesh and material are shared assets until the
// object asks for its own instance (copied on the first request, the same copy afterwards).
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Render/Bounds.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"

#include <memory>

namespace Engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    // The mesh as drawn: the shared asset, or this object's own copy once it has one.
    const std::shared_ptr<Mesh>& SharedMesh() const { return m_Mesh; }
    // Sets a (shared) mesh; a later OwnMesh copies this one.
    void SetMesh(std::shared_ptr<Mesh> mesh);
    // This object's own mesh: a copy of the shared one made on the first call; null without a mesh.
    std::shared_ptr<Mesh> OwnMesh();
    bool OwnsMesh() const { return m_OwnsMesh; }

    const std::shared_ptr<Material>& SharedMaterial() const { return m_Material; }
    void SetMaterial(std::shared_ptr<Material> material);
    // This object's own material, copied from the shared one on the first call (a default lit white
    // material when it had none).
    std::shared_ptr<Material> OwnMaterial();
    bool OwnsMaterial() const { return m_OwnsMaterial; }

    // The mesh bounds moved into world space (the box around the transformed corners).
    Bounds WorldBounds() const;

private:
    std::shared_ptr<Mesh> m_Mesh;
    std::shared_ptr<Material> m_Material;
    bool m_OwnsMesh = false;
    bool m_OwnsMaterial = false;
};

} // namespace Engine
