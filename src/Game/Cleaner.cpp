// Vertex-colour cleaning.
#include "Game/Cleaner.h"

#include "Engine/Core/Logger.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/GameManager.h"

#include <span>

void Cleaner::OnEnable() {
    GameManager::OnGameStart().Add(this, [this] { StartGame(); });
}

void Cleaner::OnDisable() {
    GameManager::OnGameStart().Remove(this);
}

void Cleaner::StartGame() {
    GameManager* manager = GameManager::Instance();
    Engine::SceneObject* target = manager != nullptr ? manager->TargetObject() : nullptr;
    m_TaregtObject = target != nullptr ? target->GetHandle() : Engine::Handle<Engine::SceneObject>();
    Engine::MeshRenderer* holder =
        target != nullptr ? target->GetComponentInChildren<Engine::MeshRenderer>(true) : nullptr;
    m_Mesh = holder != nullptr ? holder->OwnMesh() : nullptr;
    if (m_Mesh == nullptr) {
        // Nothing to clean: drop the previous object's state rather than paint a mesh that is gone.
        Engine::LogError("Cleaner: the level object has no mesh");
        m_MeshObject.Reset();
        m_Vertices.clear();
        m_Colors.clear();
        return;
    }
    m_MeshObject = holder->Object().GetHandle();
    m_Vertices = m_Mesh->Positions();
    m_Colors.assign(m_Vertices.size(), DIRT_COLOR);
    UpdateMesh();
}

void Cleaner::ColorVertecis(const glm::vec3& position) {
    Engine::SceneObject* object = m_MeshObject.Get();
    if (object == nullptr || m_Vertices.empty())
        return; // no object this level: no fraction to report (it would be 0 / 0)

    // The object's pose now, once per step, so a moving or turning object is cleaned where it is.
    const glm::mat4 toWorld = object->GetTransform().LocalToWorldMatrix();
    const float radius = cleaningRadius;
    size_t cleanCount = 0;
    bool mud = false;
    const size_t n = m_Vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 world = glm::vec3(toWorld * glm::vec4(m_Vertices[i], 1.0f));
        const float d = glm::distance(world, position);
        glm::vec4& c = m_Colors[i];
        if (d < radius) {
            if (c.r > MUD_RED)
                mud = true;
            const float t = 1.0f - d / radius;
            c = c + (CLEAN_COLOR - c) * t;
        }
        if (c.g > CLEAN_GREEN)
            ++cleanCount;
    }
    // Every dirty vertex under the spray asks the mud effect to play at the hit point; playing is
    // idempotent, so once per step is the same.
    if (mud)
        if (Engine::ParticleEffect* effect = mudParticles.Get()) {
            effect->GetTransform().SetPosition(position);
            effect->Play();
        }

    s_Clean = static_cast<float>(cleanCount) / static_cast<float>(n);
    m_OnClean.Raise(s_Clean);
    if (s_Clean >= WIN_FRACTION)
        if (GameManager* manager = GameManager::Instance())
            manager->GameOver();
    UpdateMesh();
}

void Cleaner::UpdateMesh() {
    if (m_Mesh != nullptr && m_Mesh->VertexCount() == m_Colors.size())
        m_Mesh->SetColors(std::span<const glm::vec4>(m_Colors));
}
