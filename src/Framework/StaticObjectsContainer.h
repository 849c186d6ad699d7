// Marks the persistent branch of the scene: the controllers below it live across scene loads.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/SceneObject.h"

namespace Tavo {

class StaticObjectsContainer : public Engine::Component {
public:
    // The parent of the static controllers; the event hub walks its children and grandchildren.
    Engine::Handle<Engine::SceneObject> staticControllersParent;
};

} // namespace Tavo
