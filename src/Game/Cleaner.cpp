// Vertex-colour cleaning.
#include "Game/Cleaner.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/CleaningKernel.h"
#include "Game/GameManager.h"

#include <algorithm>
#include <span>

void Cleaner::OnEnable() {
    m_Subscriptions.push_back(GameManager::OnGameStart().Subscribe([this] { StartGame(); }));
}

void Cleaner::OnDisable() {
    m_Subscriptions.clear();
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
        return;
    }
    m_MeshObject = holder->Object().GetHandle();
    m_Mesh->SetAllColors(DIRT_COLOR);
    // A mesh that came without a tree (not made by the level preparation) gets one here.
    m_Tree = m_Mesh->PointTree();
    if (m_Tree == nullptr)
        m_Tree = Engine::PointBlockTree::Build(m_Mesh->Positions());
    m_Blocks.resize(m_Tree->BlockCount());
    m_Touched.resize(m_Tree->BlockCount());
    const auto& colors = m_Mesh->Colors();
    m_CleanCount = static_cast<size_t>(
        std::count_if(colors.begin(), colors.end(), [](const glm::vec4& c) { return c.g > CLEAN_GREEN; }));
}

const std::vector<glm::vec3>& Cleaner::Vertices() const {
    static const std::vector<glm::vec3> none;
    return m_Mesh != nullptr ? m_Mesh->Positions() : none;
}

const std::vector<glm::vec4>& Cleaner::Colors() const {
    static const std::vector<glm::vec4> none;
    return m_Mesh != nullptr ? m_Mesh->Colors() : none;
}

void Cleaner::ColorVertecis(const glm::vec3& position) {
    Engine::SceneObject* object = m_MeshObject.Get();
    if (object == nullptr || m_Mesh == nullptr || m_Mesh->VertexCount() == 0)
        return; // no object this level: no fraction to report (it would be 0 / 0)

    // The object's pose now, once per step, so a moving or turning object is cleaned where it is.
    const glm::mat4 toWorld = object->GetTransform().LocalToWorldMatrix();
    // Every dirty vertex under the spray asks the mud effect to play at the hit point; playing is
    // idempotent, so once per step is the same.
    if (CleanAround(toWorld, position))
        PlayMud(position);

    s_Clean = static_cast<float>(m_CleanCount) / static_cast<float>(m_Mesh->VertexCount());
    m_OnClean.Raise(s_Clean);
    if (s_Clean >= WIN_FRACTION)
        if (GameManager* manager = GameManager::Instance())
            manager->GameOver();
}

bool Cleaner::CleanAround(const glm::mat4& toWorld, const glm::vec3& position) {
    const CleaningKernel::Spray spray{toWorld, position, cleaningRadius};
    const size_t blocks = m_Tree->BlockCount();
    const size_t found = m_Tree->Query(toWorld, position, cleaningRadius, m_Blocks.data());
    // A spray over most of the object: a straight pass over every block beats following the list.
    const bool dense = found * 100 > blocks * DENSE_SHARE_PERCENT;

    CleaningKernel::Outcome outcome;
    const size_t runs =
        CleaningKernel::Blocks(spray, *m_Tree, std::span<const uint32_t>(m_Blocks.data(), dense ? 0 : found),
                               dense, m_Mesh->WritableColors().data(), outcome, m_Touched.data());
    // Only the runs the step touched go to the GPU.
    for (size_t k = 0; k < runs; ++k)
        m_Mesh->MarkColorsChanged(static_cast<uint32_t>(m_Touched[k].first),
                                  static_cast<uint32_t>(m_Touched[k].end));
    m_CleanCount = static_cast<size_t>(static_cast<ptrdiff_t>(m_CleanCount) + outcome.cleanChange);
    return outcome.mud;
}

void Cleaner::PlayMud(const glm::vec3& position) {
    if (Engine::ParticleEffect* effect = mudParticles.Get()) {
        effect->GetTransform().SetPosition(position);
        effect->Play();
    }
}

void Cleaner::UpdateMesh() {
    if (m_Mesh != nullptr)
        m_Mesh->MarkColorsChanged(0, static_cast<uint32_t>(m_Mesh->VertexCount()));
}
