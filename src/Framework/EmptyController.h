// The controller template: the shape every controller of the framework follows. Copy it to start one.
#pragma once

#include "Engine/Core/Component.h"
#include "Framework/IController.h"
#include "Framework/IEventAwake.h"
#include "Framework/IEventListener.h"
#include "Framework/IEventStart.h"

namespace Tavo {

// A scene component below the event hub (or the static container) without engine callbacks of its
// own: the hub registers it, then calls it through the capability interfaces.
class EmptyController : public Engine::Component,
                        public IController,
                        public IEventListener,
                        public IEventAwake,
                        public IEventStart {
public:
    void LocateController() override;
    // Its own scene object's own active flag, whatever the parents say.
    bool IsActive() override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    // Fetch other controllers (Controllers::Get) and shared records (Pool::Get) here.
    void BehaviourAwake() override;
    void BehaviourStart() override;
};

} // namespace Tavo
