// The ads controller.
#include "Services/Ads/AdsController.h"

#include "Engine/Core/SceneObject.h"
#include "Framework/Controllers.h"
#include "Framework/EventList.h"
#include "Framework/Pool.h"
#include "Services/Ads/IAdsService.h"
#include "Services/ServicesController.h"

namespace Tavo {

// Starts and keeps up ad loading for the game. BehaviourAwake fetches the services hub, and the
// INIT_AD_DONE event then loads and shows the bottom banner and starts the IE_LoadAd loop. An
// event that arrives before the hub is fetched does nothing, because the handler needs m_Service.
void AdsController::LocateController() {
    Controllers::Add(this);
}

bool AdsController::IsActive() {
    return Object().ActiveSelf();
}

void AdsController::BehaviourAwake() {
    m_Service = Controllers::Get<ServicesController>();
    m_Game = &Pool::Get<Game>();
}

void AdsController::OnEventRaise(std::string_view gameEvent, EventParam param) {
    (void)param;
    if (gameEvent != EventList::Service::INIT_AD_DONE || m_Service == nullptr)
        return;
    m_Service->Ads()->Load(AdsEnum::BANNER_BOTTOM, nullptr);
    m_Service->Ads()->Show(AdsEnum::BANNER_BOTTOM, nullptr);
    StartTask(IE_LoadAd());
}

Engine::Task AdsController::IE_LoadAd() {
    // The loop loads first and waits afterwards, so the first requests go out without a delay; the
    // same wait object serves every round.
    Engine::WaitRealSeconds wait{1.0f};
    while (true) {
        // The provider is asked afresh each time: the hub may install another one later.
        if (m_Service != nullptr) {
            m_Service->Ads()->Load(AdsEnum::INTERSTITIAL, nullptr);
            m_Service->Ads()->Load(AdsEnum::REWARD, nullptr);
        }
        co_await wait;
    }
}

} // namespace Tavo
