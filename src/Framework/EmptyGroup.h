// The template of a group: copy it to make a new area's group.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Framework/IGroup.h"

namespace Tavo {

class EmptyGroup : public Engine::Component, public IGroup {
public:
    void LocateGroup() override;

    Engine::Handle<Engine::SceneObject> emptyObject;
    // A scene object's transform, held with that object's live token.
    Engine::Handle<Engine::Transform> emptyTransform;
};

} // namespace Tavo
