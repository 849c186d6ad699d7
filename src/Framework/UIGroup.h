// The user interface's group: canvas, UI event system and the greeting text, reached through Pool.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/SceneObject.h"
#include "Framework/IGroup.h"

namespace Tavo {

class UIGroup : public Engine::Component, public IGroup {
public:
    void LocateGroup() override;

    // The objects that carry the UI canvas, the UI event system and the greeting text.
    Engine::Handle<Engine::SceneObject> canvas;
    Engine::Handle<Engine::SceneObject> eventSystem;
    Engine::Handle<Engine::SceneObject> textHello;
};

} // namespace Tavo
