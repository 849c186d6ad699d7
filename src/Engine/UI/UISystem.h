// The retained UI's frame: routes the pointer to the canvases' controls before the frame step and draws
// the canvases into the GUI's background, behind every GUI window. The UI draws with the GUI system; the
// GUI system knows nothing of the UI.
#pragma once

#include "Engine/Core/RuntimeSystem.h"

namespace Engine {

class UISystem : public IRuntimeSystem {
public:
    // Ensures the runtime's GUI system and adds the canvases to its background.
    explicit UISystem(Runtime& runtime);

    void BeforeFrameStep(Runtime& runtime) override;
};

} // namespace Engine
