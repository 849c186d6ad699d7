// Pointer routing for the retained UI.
#include "Engine/UI/UIEventSystem.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/UIControl.h"
#include "Engine/UI/UIGraphic.h"
#include "Engine/UI/UISystem.h"

#include <exception>

namespace Engine {

namespace {
// Routes pointer presses and releases to the control on top of the UI. RouteAll gives the frame's
// input to one event system, Route turns it into Down and Up calls, and Down keeps its target in
// m_Pressed so that Up can deliver the release to the same control. Hit testing uses the same
// canvas walk as drawing, so the last match is the one on top.
bool CatchesPointer(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->IsLive() || !component->IsActiveAndEnabled())
            continue;
        if (ComponentAs<UIControl>(component.get()) != nullptr)
            return true;
        // A raycast target without a control still catches the pointer, so a plain panel shields
        // the buttons behind it.
        if (const auto* graphic = ComponentAs<UIGraphic>(component.get());
            graphic && graphic->RaycastTarget())
            return true;
    }
    return false;
}

// Runs a control's callback; a throwing handler is logged and does not stop the frame.
template <class F> void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogException(e.what(), "UI event");
    } catch (...) {
        LogException("unknown exception", "UI event");
    }
}
} // namespace

void UIEventSystem::OnWake() {
    GetRuntime().EnsureSystem<UISystem>();
}

void UIEventSystem::OnDisable() {
    // A control held when routing stops would never hear its release.
    if (UIControl* control = m_Pressed.Get()) {
        // Cleared before the callback, so a handler that leads back here cannot get the same
        // release twice.
        m_Pressed.Reset();
        const glm::vec2 position = GetRuntime().GetInput().PointerPosition();
        Guarded([&] { control->PointerUp(position, false); });
    }
    m_Pressed.Reset();
}

SceneObject* UIEventSystem::TopmostAt(const Runtime& runtime, glm::vec2 screenPoint) {
    SceneObject* top = nullptr;
    for (Canvas* canvas : Canvas::RootCanvases(runtime))
        canvas->Walk([&](SceneObject& object, const UIPlacement& placement) {
            if (placement.alpha <= 0.0f || !CatchesPointer(object))
                return;
            if (placement.ScreenRect().Contains(screenPoint.x, screenPoint.y))
                top = &object; // later in drawing order is on top
        });
    return top;
}

UIControl* UIEventSystem::ControlAt(const Runtime& runtime, glm::vec2 screenPoint) {
    // Climbs from the topmost object, so a press on a label inside a button reaches the button.
    // When no ancestor has an active control the result is null; elements underneath are not
    // tried.
    for (SceneObject* object = TopmostAt(runtime, screenPoint); object != nullptr; object = object->Parent())
        for (const auto& component : object->Components())
            if (auto* control = ComponentAs<UIControl>(component.get()))
                if (control->IsLive() && control->IsActiveAndEnabled())
                    return control;
    return nullptr;
}

void UIEventSystem::Down(glm::vec2 position) {
    if (m_Pressed.IsLive())
        Up(position); // a release this dispatcher never saw
    UIControl* control = ControlAt(GetRuntime(), position);
    // A control that is not interactable swallows the press instead of passing it to one behind.
    if (control == nullptr || !control->Interactable())
        return;
    // Stored before the callback, so if the handler disables this system, OnDisable still finds
    // the control to release.
    m_Pressed = control->GetHandle<UIControl>();
    Guarded([&] { control->PointerDown(position); });
}

void UIEventSystem::Up(glm::vec2 position) {
    UIControl* control = m_Pressed.Get();
    m_Pressed.Reset();
    // The control may have gone away while held; its release is then dropped.
    if (control == nullptr)
        return;
    // Looked up afresh: releasing on a button's child still counts as over the button, but not if
    // another element now covers that point.
    const bool over = ControlAt(GetRuntime(), position) == control;
    Guarded([&] { control->PointerUp(position, over); });
}

void UIEventSystem::Route(const Input& input) {
    if (input.PointerCaptured())
        return; // an overlay covers the UI
    const glm::vec2 position = input.PointerPosition();
    const bool pressed = input.PointerPressedThisFrame(), released = input.PointerReleasedThisFrame();
    if (pressed && released) {
        // Both within one frame: still held means it was lifted and then put down again.
        if (input.PointerHeld()) {
            Up(position);
            Down(position);
        } else {
            // A quick tap: Down must come first, or Up would find no target and the control would
            // stay held.
            Down(position);
            Up(position);
        }
    } else if (pressed) {
        Down(position);
    } else if (released) {
        Up(position);
    }
}

void UIEventSystem::RouteAll(Runtime& runtime) {
    for (UIEventSystem* system : runtime.FindComponents<UIEventSystem>())
        if (system->IsLive() && system->IsActiveAndEnabled()) {
            system->Route(runtime.GetInput());
            // Stops at the first active system; a second one would deliver the same press again.
            return;
        }
}

} // namespace Engine
