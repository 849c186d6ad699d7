// A demonstration controller: bobs the greeting text up and down and reloads the first scene on Space.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Tween.h"
#include "Framework/IController.h"
#include "Framework/IEventAwake.h"
#include "Framework/IEventListener.h"
#include "Framework/IEventStart.h"
#include "Framework/IEventUpdate.h"

namespace Tavo {

class TestController : public Engine::Component,
                       public IController,
                       public IEventListener,
                       public IEventAwake,
                       public IEventStart,
                       public IEventUpdate {
public:
    static constexpr float TEXT_DROP = 200;
    static constexpr float TEXT_SECONDS = 2;

    void LocateController() override;
    bool IsActive() override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    void BehaviourAwake() override;
    void BehaviourStart() override;
    void BehaviourUpdate(float deltaTime) override;
};

} // namespace Tavo
