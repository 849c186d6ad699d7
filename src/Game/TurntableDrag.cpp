// Turning the turntable by hand.
#include "Game/TurntableDrag.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Camera.h"
#include "Game/GameManager.h"
#include "Game/PlayerController.h"
#include "Game/PlayerMovement.h"

#include <array>

// Turns sideways pointer movement into rotation of the level object's PlayerMovement. Begin()
// marks the turntable held and records the starting x, Follow() turns it by the change since the
// last x, and End() releases it. The game's start and game-over signals also call End(), so a drag
// does not carry over into the next level.
void TurntableDrag::OnEnable() {
    m_Subscriptions.push_back(GameManager::OnGameStart().Subscribe([this] { End(); }));
    m_Subscriptions.push_back(GameManager::OnGameOver().Subscribe([this](int) { End(); }));
}

void TurntableDrag::OnDisable() {
    m_Subscriptions.clear();
    // With its signals gone, nothing else here would release a turntable still held.
    End();
}

bool TurntableDrag::NearObject(glm::vec2 point) const {
    const Engine::Camera* camera = Engine::Camera::Main();
    // Without a camera nothing can be tested: the press counts as near and Begin() leaves it to
    // the spray.
    if (camera == nullptr)
        return true;
    const float reach = NEAR_SHARE * static_cast<float>(GetRuntime().App().ScreenWidth());
    // 0.7071 is about the sine of 45 degrees, which puts the diagonal samples on the same circle
    // as the straight ones: on a screen 1000 pixels wide, reach is 60 and side about 42.
    const float side = reach * 0.7071f;
    const std::array<glm::vec2, 9> offsets = {glm::vec2(0, 0), {reach, 0},    {-reach, 0},
                                              {0, reach},      {0, -reach},   {side, side},
                                              {-side, side},   {side, -side}, {-side, -side}};
    for (const glm::vec2& offset : offsets) {
        const Engine::Ray ray = camera->ScreenPointToRay(point + offset);
        const auto hit = Engine::Physics::Raycast(ray.origin, ray.direction, PlayerController::RAY_LENGTH);
        if (hit && hit->object != nullptr && hit->object->CompareTag(PlayerController::TARGET_TAG))
            return true;
    }
    return false;
}

bool TurntableDrag::Begin(glm::vec2 point) {
    // Releases a drag still running before m_Turntable is replaced, or its turntable would stay
    // held.
    End();
    GameManager* manager = GameManager::Instance();
    Engine::SceneObject* target = manager != nullptr ? manager->TargetObject() : nullptr;
    PlayerMovement* turntable = target != nullptr ? target->GetComponent<PlayerMovement>() : nullptr;
    if (turntable == nullptr || NearObject(point))
        return false;
    m_Turntable = turntable->GetHandle<PlayerMovement>();
    turntable->held = true;
    m_Dragging = true;
    m_LastX = point.x;
    return true;
}

void TurntableDrag::End() {
    if (PlayerMovement* turntable = m_Turntable.Get())
        turntable->held = false;
    m_Turntable.Reset();
    m_Dragging = false;
}

void TurntableDrag::Lift(glm::vec2 point) {
    Follow(point.x);
    End();
}

void TurntableDrag::OnFrame() {
    Follow(GetRuntime().GetInput().PointerPosition().x);
}

void TurntableDrag::Follow(float x) {
    PlayerMovement* turntable = m_Turntable.Get();
    if (!m_Dragging || turntable == nullptr)
        return;
    // At least 1, against dividing by zero. At a width of 1000, a move from x 400 to 500 turns by
    // -100 / 1000 * 240 = -24 degrees.
    const float width = static_cast<float>(std::max(1, GetRuntime().App().ScreenWidth()));
    // The front of the object follows the finger: a drag to the right turns it to the right.
    turntable->TurnBy(-(x - m_LastX) / width * DEGREES_PER_WIDTH);
    // The next call measures from here, so a finger at rest adds no turn.
    m_LastX = x;
}
