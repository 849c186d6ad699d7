// Cuts the drawing of a UI object's children to its own rectangle (a bar that slides in from outside).
#pragma once

#include "Engine/Core/Component.h"

namespace Engine {

class UIMask : public Component {};

} // namespace Engine
