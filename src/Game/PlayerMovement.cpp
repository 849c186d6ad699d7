// The turntable.
#include "Game/PlayerMovement.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"

void PlayerMovement::OnFrame() {
    // Scaled by the frame's game time: at 5 degrees a second, a frame of 0.1 seconds turns by 0.5.
    if (!held)
        TurnBy(rotationSpeed * GetRuntime().GetTime().DeltaTime());
}

void PlayerMovement::TurnBy(float degrees) {
    Engine::Transform& t = GetTransform();
    t.SetLocalEulerAngles(t.LocalEulerAngles() + glm::vec3(0, degrees, 0));
}
