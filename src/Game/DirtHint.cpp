// The waiting hint.
#include "Game/DirtHint.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"
#include "Game/PlayerMovement.h"

#include <algorithm>

// A cleaner already set through SetCleaner is kept; the search runs only when none is there.
void DirtHint::OnWake() {
    if (m_Cleaner.Get() == nullptr)
        SetCleaner(GetRuntime().FindComponent<Cleaner>());
}

void DirtHint::SetCleaner(Cleaner* cleaner) {
    m_CleanSubscription.Release();
    m_Cleaner = cleaner != nullptr ? cleaner->GetHandle<Cleaner>() : Engine::Handle<Cleaner>();
    if (cleaner != nullptr && Enabled())
        m_CleanSubscription = cleaner->OnClean().Subscribe([this](float clean) {
            // The spray hit dirt when the step made more of the object clean.
            if (clean > m_LastClean) {
                Show(false);
                m_UnseenSeconds = 0;
            }
            m_LastClean = clean;
        });
}

void DirtHint::OnEnable() {
    m_Subscriptions.push_back(GameManager::OnGameStart().Subscribe([this] { StartLevel(); }));
    m_Subscriptions.push_back(GameManager::OnGameOver().Subscribe([this](int) {
        m_Playing = false;
        Show(false);
    }));
    SetCleaner(m_Cleaner.Get());
}

void DirtHint::OnDisable() {
    m_Subscriptions.clear();
    m_CleanSubscription.Release();
}

void DirtHint::StartLevel() {
    m_Playing = true;
    m_UnseenSeconds = 0;
    m_LastClean = 0; // the cleaner still holds the last level's fraction until its first step
    Show(false);
}

// Hiding switches off both arrows, because which one was up is not remembered.
void DirtHint::Show(bool show) {
    m_Shown = show;
    if (!show)
        for (auto* arrow : {leftArrow.Get(), rightArrow.Get()})
            if (arrow != nullptr)
                arrow->SetActive(false);
}

void DirtHint::OnFrame() {
    GameManager* manager = GameManager::Instance();
    const Engine::SceneObject* object = manager != nullptr ? manager->TargetObject() : nullptr;
    const Engine::Camera* camera = Engine::Camera::Main();
    // Once an arrow is up the frame work stops here, so dirt merely coming into view does not hide
    // it; that takes a rise in the clean fraction, a level start or a game over.
    if (!m_Playing || m_Shown || object == nullptr || camera == nullptr)
        return;
    if (DirtInView(*object, *camera)) {
        m_UnseenSeconds = 0;
        return;
    }
    // Time also builds up while the object stands still, so an arrow may appear on the first frame
    // it turns again.
    m_UnseenSeconds += GetRuntime().GetTime().DeltaTime();
    bool turns = false;
    const bool right = TurnsInAtRight(*object, *camera, turns);
    if (m_UnseenSeconds < DELAY_SECONDS || !turns)
        return;
    m_Shown = true;
    if (Engine::SceneObject* arrow = (right ? rightArrow : leftArrow).Get())
        arrow->SetActive(true);
}

bool DirtHint::DirtInView(const Engine::SceneObject& object, const Engine::Camera& camera) {
    const Cleaner* cleaner = m_Cleaner.Get();
    const auto* renderer = object.GetComponentInChildren<Engine::MeshRenderer>(true);
    if (cleaner == nullptr || renderer == nullptr || renderer->SharedMesh() == nullptr)
        return false;
    const auto& positions = cleaner->Vertices();
    const auto& colors = cleaner->Colors();
    const auto& normals = renderer->SharedMesh()->Normals();
    if (positions.empty() || normals.size() != positions.size() || colors.size() != positions.size())
        return false;
    const glm::mat4 toWorld = renderer->Object().GetTransform().LocalToWorldMatrix();
    const glm::mat3 turn(toWorld);
    const glm::vec3 eye = camera.GetTransform().Position();
    const Engine::Camera::ViewportProjection toViewport(camera);
    const size_t stride = std::max<size_t>(1, positions.size() / SAMPLE_BUDGET);
    const size_t samples = (positions.size() + stride - 1) / stride;
    // Any sample will do, so the look starts at the one found last: from frame to frame it is mostly still
    // in view, and the answer is the same whichever sample is looked at first.
    const size_t first = m_LastSeen / stride < samples ? m_LastSeen / stride : 0;
    for (size_t n = 0; n < samples; ++n) {
        const size_t i = ((first + n) % samples) * stride;
        if (colors[i].g > Cleaner::CLEAN_GREEN)
            continue;
        const glm::vec3 p = glm::vec3(toWorld * glm::vec4(positions[i], 1));
        if (glm::dot(turn * normals[i], eye - p) <= 0)
            continue; // facing away
        const glm::vec3 v = toViewport(p);
        if (v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) {
            m_LastSeen = i;
            return true;
        }
    }
    return false;
}

bool DirtHint::TurnsInAtRight(const Engine::SceneObject& object, const Engine::Camera& camera, bool& turns) {
    const auto* table = object.GetComponent<PlayerMovement>();
    turns = table != nullptr && table->rotationSpeed != 0;
    if (!turns)
        return false;
    // Follow the point on the object's right edge, as the camera sees it, for a small turn: coming towards
    // the camera, it brings the far side in there.
    const Engine::Transform& t = object.GetTransform();
    const glm::vec3 centre = t.Position();
    const glm::vec3 edge = centre + camera.GetTransform().Right();
    // Going through local space makes the small step a turn about the object's own vertical axis,
    // wherever it stands.
    const glm::vec3 local = t.InverseTransformPoint(edge);
    const glm::quat step = Engine::Transform::FromEuler({0, table->rotationSpeed > 0 ? 1.0f : -1.0f, 0});
    const glm::vec3 moved = t.TransformPoint(step * local);
    // With the centre at the origin, the edge at (1, 0, 0) and the camera at (0, 0, -10), a move
    // of (0, 0, -0.02) gives 0.2: towards the camera, so the right arrow.
    return glm::dot(moved - edge, camera.GetTransform().Position() - edge) > 0;
}
