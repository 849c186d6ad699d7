// The demonstration controller.
#include "Framework/TestController.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Framework/Controllers.h"
#include "Framework/EventList.h"
#include "Framework/Pool.h"
#include "Framework/UIGroup.h"

namespace Tavo {

void TestController::LocateController() {
    Controllers::Add(this);
}

// The hub asks this before each call, so clearing this object's own active flag stops its events
// and updates, and setting it again resumes them without registering anew.
bool TestController::IsActive() {
    return Object().ActiveSelf();
}

void TestController::OnEventRaise(std::string_view gameEvent, EventParam param) {
    (void)param;
    if (gameEvent == EventList::NONE)
        Engine::Log("event none");
}

void TestController::BehaviourAwake() {}

void TestController::BehaviourStart() {
    // With no live published group, Get creates a default one; its textHello is null, so the
    // method logs an empty name and returns below.
    UIGroup& group = Pool::Get<UIGroup>();
    Engine::SceneObject* text = group.textHello.Get();
    Engine::Log("textHello", text != nullptr ? std::string_view(text->Name()) : std::string_view());
    if (text == nullptr)
        return;
    // The text's vertical position (its local y) goes down and back up again, for ever.
    Engine::Transform* transform = &text->GetTransform();
    // The end value is absolute: a text resting at y = 50 moves to -150 in 2 seconds, then back.
    // Both lambdas hold a raw transform pointer, so the text's token goes along to tie the tween
    // to that object's life.
    GetRuntime().EnsureSystem<Engine::Tween>().To([transform] { return transform->LocalPosition().y; },
                                                  [transform](float y) {
                                                      // Reads the position afresh at each step so that
                                                      // only y is overwritten.
                                                      glm::vec3 position = transform->LocalPosition();
                                                      position.y = y;
                                                      transform->SetLocalPosition(position);
                                                  },
                                                  transform->LocalPosition().y - TEXT_DROP, TEXT_SECONDS,
                                                  Engine::Tween::INFINITE_LOOPS, Engine::LoopType::Yoyo,
                                                  group.textHello.Token());
}

void TestController::BehaviourUpdate(float deltaTime) {
    (void)deltaTime;
    Engine::Runtime& runtime = GetRuntime();
    if (!runtime.GetInput().KeyPressedThisFrame(Engine::Key::Space))
        return;
    Engine::Log("Reload Scene");
    // Comes before the load because the endless text tween points into the current scene; it ends
    // every other tween too.
    runtime.EnsureSystem<Engine::Tween>().KillAll();
    runtime.LoadScene(0);
}

} // namespace Tavo
