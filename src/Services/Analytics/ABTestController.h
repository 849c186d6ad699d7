// Applies the last configured A/B test's variant to the interstitial delay and offers a panel drop-down
// that changes it for this run.
#pragma once

#include "Engine/Core/Component.h"
#include "Framework/IController.h"
#include "Framework/IEventAwake.h"
#include "Framework/IEventListener.h"
#include "Framework/IEventStart.h"

#include <cstdint>
#include <string_view>

namespace Tavo {

// A controller below the event hub; it holds no configuration of its own.
class ABTestController : public Engine::Component,
                         public IController,
                         public IEventListener,
                         public IEventAwake,
                         public IEventStart {
public:
    static constexpr float FULL_ADS_DELAY_VARIANT_0 = 30.0f;
    static constexpr float FULL_ADS_DELAY_OTHER_VARIANTS = 60.0f;

    void LocateController() override;
    bool IsActive() override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    void BehaviourAwake() override;
    // Applies the last test's variant and registers its drop-down on the shared panel.
    void BehaviourStart() override;

    // Game.timeDelayFullAds: 30 seconds for variant 0, 60 for any other. Static because the panel entry
    // that calls it outlives this controller's scene.
    static void UpdateAbFullAds(std::int32_t variant);
};

} // namespace Tavo
