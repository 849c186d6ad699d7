// The UI input dispatcher: routes each pointer press to the topmost control under the pointer on the
// active canvases, and the release back to that control. Disabling it stops all routing and lets go of a
// held control (it hears the release at once). The first active, enabled dispatcher of the loaded scenes
// routes, before the frame step.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"

#include <glm/glm.hpp>

namespace Engine {

class Input;
class Runtime;
class SceneObject;
class UIControl;

class UIEventSystem : public Component {
public:
    // Routes this frame's press and release.
    void Route(const Input& input);
    UIControl* PressedControl() const { return m_Pressed.Get(); }

    static void RouteAll(Runtime& runtime);
    // The topmost element that catches the pointer at `screenPoint` (pixels, origin bottom left).
    static SceneObject* TopmostAt(const Runtime& runtime, glm::vec2 screenPoint);
    // The control that a press at `screenPoint` reaches: the first control at or above the topmost element.
    static UIControl* ControlAt(const Runtime& runtime, glm::vec2 screenPoint);

protected:
    void OnWake() override;
    void OnDisable() override;

private:
    void Down(glm::vec2 position);
    void Up(glm::vec2 position);

    Handle<UIControl> m_Pressed;
};

} // namespace Engine
