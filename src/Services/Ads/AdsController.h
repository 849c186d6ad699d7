// Keeps the ads ready: after advertising starts, the bottom banner, then interstitial and rewarded loads
// asked for every real second.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Core/Component.h"
#include "Framework/Game.h"
#include "Framework/IController.h"
#include "Framework/IEventAwake.h"
#include "Framework/IEventListener.h"
#include "Framework/IEventStart.h"

namespace Tavo {

class ServicesController;

class AdsController : public Engine::Component,
                      public IController,
                      public IEventListener,
                      public IEventAwake,
                      public IEventStart {
public:
    void LocateController() override;
    bool IsActive() override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    void BehaviourAwake() override;
    void BehaviourStart() override {}

    Engine::Task IE_LoadAd();

private:
    ServicesController* m_Service = nullptr;
    Game* m_Game = nullptr;
};

} // namespace Tavo
