// Input routing and drawing for the retained UI, hooked into the runtime's frame and the GUI's pass.
#include "Engine/UI/UISystem.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/UIEventSystem.h"

namespace Engine {

UISystem::UISystem(Runtime& runtime) {
    runtime.EnsureSystem<GuiSystem>().AddBackgroundDrawer(
        [](Runtime& r, ImDrawList& list, GuiSystem& gui) { Canvas::DrawAll(r, list, gui); });
}

void UISystem::BeforeFrameStep(Runtime& runtime) {
    UIEventSystem::RouteAll(runtime);
}

} // namespace Engine
