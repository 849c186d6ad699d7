// The A/B test controller.
#include "Services/Analytics/ABTestController.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/SceneObject.h"
#include "Framework/Controllers.h"
#include "Framework/EventList.h"
#include "Framework/Game.h"
#include "Framework/Pool.h"
#include "Modules/CheatCode.h"
#include "Modules/ModuleController.h"
#include "Services/Analytics/IAnalyticABTestService.h"
#include "Services/ServicesController.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavo {

// Turns the variant of one A/B test into the delay between full-screen ads. At start it reads the
// test list from the services hub, asks the A/B service for the variant and writes the delay into
// the pooled Game object. It then adds a drop-down to the developer panel whose handler writes the
// same field. The hub must already be registered when BehaviourStart runs, or the delay is left as
// it was.
void ABTestController::LocateController() {
    Controllers::Add(this);
}

bool ABTestController::IsActive() {
    return Object().ActiveSelf();
}

void ABTestController::OnEventRaise(std::string_view gameEvent, EventParam param) {
    (void)param;
    if (gameEvent == EventList::NONE)
        Engine::Log("event none");
}

void ABTestController::BehaviourAwake() {}

void ABTestController::BehaviourStart() {
    ServicesController* services = Controllers::Get<ServicesController>();
    if (services == nullptr || services->ABTest() == nullptr) {
        Engine::LogWarning("ABTestController: no services hub with A/B tests is running; nothing is applied");
        return;
    }
    const std::vector<ABTestConfig>& tests = services->Config().abTestConfigs;
    if (tests.empty())
        return;
    // Only the last entry of the list drives the delay; earlier tests have no effect here. The
    // reference points into the hub's configuration, so the drop-down is given its own copy of the
    // variant names.
    const ABTestConfig& test = tests.back();
    IAnalyticABTestService& abTest = *services->ABTest();
    // The fallback of 0 selects the 30 second delay when the service has no value of its own to
    // give.
    UpdateAbFullAds(abTest.GetValue(test.KeyName, 0));

    // The variant is applied before the panel is looked up, so a run without a panel still gets
    // its delay.
    TavoModules::CheatCode* panel = TavoModules::ModuleController::cheatCode();
    if (panel == nullptr) {
        Engine::LogWarning("ABTestController: no developer panel is running; the drop-down is not added");
        return;
    }
    // The choice lasts for this run only: it is neither stored nor reported.
    panel->AddCheatCodeButtonWithDropdown(
        test.KeyName,
        [](TavoModules::CheatCodeParam& entry) {
            if (entry.dropdownParam)
                UpdateAbFullAds(entry.dropdownParam->value);
        },
        std::make_shared<std::vector<std::string>>(test.ListEventsAB), abTest.GetValue(test.KeyName, 0));
}

void ABTestController::UpdateAbFullAds(std::int32_t variant) {
    Pool::Get<Game>().timeDelayFullAds =
        variant != 0 ? FULL_ADS_DELAY_OTHER_VARIANTS : FULL_ADS_DELAY_VARIANT_0;
}

} // namespace Tavo
