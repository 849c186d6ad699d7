// The turntable.
#include "Game/PlayerMovement.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"

// Scaling by frame time keeps the speed steady: at 5 degrees per second, a 0.02 s frame adds 0.1.
void PlayerMovement::OnFrame() {
    Engine::Transform& t = GetTransform();
    const float step = rotationSpeed * GetRuntime().GetTime().DeltaTime();
    t.SetLocalEulerAngles(t.LocalEulerAngles() + glm::vec3(0, step, 0));
}
