// The frame-time overlay: the smoothed frame time and frame rate in a white, black-outlined line at the top.
#pragma once

#include "Engine/Core/Component.h"

#include <string>

namespace TavoModules {

class ShowFPS : public Engine::Component {
public:
    // The smoothed unscaled frame time in seconds.
    float deltaTime = 0.0f;

    // "16.7 ms (60 fps)" for the current `deltaTime`.
    std::string Text() const;

protected:
    void OnFrame() override;
    void OnGui() override;
};

} // namespace TavoModules
