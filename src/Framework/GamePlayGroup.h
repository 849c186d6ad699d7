// The gameplay area's group: the objects gameplay code reaches through Pool.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/SceneObject.h"
#include "Framework/IGroup.h"

namespace Tavo {

class GamePlayGroup : public Engine::Component, public IGroup {
public:
    void LocateGroup() override;

    // The object carrying the main camera.
    Engine::Handle<Engine::SceneObject> mainCamera;
};

} // namespace Tavo
