// The A/B test controller: the last test's variant sets the interstitial delay; the panel drop-down
// changes it for this run without storing or reporting anything.
#include "Services/Analytics/ABTestController.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Framework/EventController.h"
#include "Framework/Game.h"
#include "Framework/Pool.h"
#include "Modules/CheatCode.h"
#include "Modules/ModuleController.h"
#include "Sdk/FacebookSdk.h"
#include "Services/ServicesController.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using TavoModules::CheatCode;
using TavoModules::ModuleController;

// This one string is the test's key, the preference name its variant is stored under and the name
// of its entry in the cheat panel. That is why the tests can look up all three with the same
// constant.
const char* const KEY = "FullAdsDelay";

// A variant is a position in ListEventsAB: 0 means Delay30 and 1 means Delay60. The weights are
// equal, so a test that needs a certain variant has to store or force it before the start.
Tavo::ABTestConfig MakeTest(const std::string& key) {
    Tavo::ABTestConfig test;
    test.KeyName = key;
    test.IsActive = true;
    test.ListEventsAB = {"Delay30", "Delay60"};
    test.ListRandomRatio = {1, 1};
    return test;
}

class ABTestControllerTest : public ::testing::Test {
protected:
    ABTestControllerTest() {
        Sdk::FacebookSdk::Instance().Configure(Sdk::FacebookSettings{86400, true}, world.DataDir());
        config->IsTestNoAnalytic = true;
    }
    // The preferences and config have to be filled before this call, because the tests read the
    // applied delay straight after the two steps.
    void Load() {
        world.AddScene(0, [this](Engine::Scene& s) {
            auto& root = s.CreateObject("DeveloperTools");
            root.AddComponent<ModuleController>();
            root.CreateChild("CheatCode").AddComponent<CheatCode>();
            auto& hub = s.CreateObject("EventHub");
            hub.AddComponent<Tavo::EventController>();
            hub.CreateChild("Services").AddComponent<Tavo::ServicesController>().SetConfig(config);
            hub.CreateChild("ABTest").AddComponent<Tavo::ABTestController>();
        });
        world.Step(2);
    }
    // Reads the Game object held by the pool, which is where the chosen variant ends up. It stays
    // at 0 when no test is configured.
    static float Delay() { return Tavo::Pool::Get<Tavo::Game>().timeDelayFullAds; }
    Engine::Preferences& Prefs() { return world.Runtime().Prefs(); }

    Testing::TestWorld world{true};
    // Load hands this same pointer to the services, so a test sets up its case by changing the
    // object through config before it calls Load.
    std::shared_ptr<Tavo::ServicesConfig> config = std::make_shared<Tavo::ServicesConfig>();
};

struct VariantCase {
    const char* what;
    bool forced; // through IsForceValue, else through a value stored before the start
    int variant;
    float delay;
};

class ABTestVariantTest : public ABTestControllerTest, public ::testing::WithParamInterface<VariantCase> {};

// For "stored 1" the preference holds 1 before the start, so the delay becomes 60 and the
// drop-down shows 1. The forced cases must give the same results with nothing stored beforehand.
TEST_P(ABTestVariantTest, TheVariantSetsTheInterstitialDelayAndTheDropdownShowsIt) {
    const VariantCase& c = GetParam();
    Tavo::ABTestConfig test = MakeTest(KEY);
    if (c.forced) {
        test.IsForceValue = true;
        test.ForceValue = c.variant;
    } else {
        Prefs().SetInt(KEY, c.variant); // drawn on an earlier start
    }
    config->abTestConfigs = {test};
    Load();
    EXPECT_EQ(Delay(), c.delay) << c.what;
    auto entry = ModuleController::cheatCode()->GetCheatCodeParam(KEY);
    // The checks below dereference entry, so a missing one has to end the test here.
    ASSERT_NE(entry, nullptr) << c.what;
    EXPECT_EQ(entry->type, TavoModules::CheatCodeType::ButtonWithDropdown);
    ASSERT_NE(entry->dropdownParam, nullptr);
    EXPECT_EQ(entry->dropdownParam->value, c.variant) << c.what;
    EXPECT_EQ(*entry->dropdownParam->options, test.ListEventsAB);
}

// The names are built from the index because the texts in "what" contain spaces, which GoogleTest
// does not allow in test names.
INSTANTIATE_TEST_SUITE_P(Variants, ABTestVariantTest,
                         ::testing::Values(VariantCase{"stored 0", false, 0, 30.0f},
                                           VariantCase{"stored 1", false, 1, 60.0f},
                                           VariantCase{"forced 0", true, 0, 30.0f},
                                           VariantCase{"forced 1", true, 1, 60.0f}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The two tests force opposite variants, 1 for the first and 0 for the last. A delay of 30
// therefore cannot come from the first test's variant, and only the last key may appear in the
// panel.
TEST_F(ABTestControllerTest, OnlyTheLastConfiguredTestIsApplied) {
    Tavo::ABTestConfig first = MakeTest("FirstTest");
    first.IsForceValue = true;
    first.ForceValue = 1;
    Tavo::ABTestConfig last = MakeTest(KEY);
    last.IsForceValue = true;
    last.ForceValue = 0;
    config->abTestConfigs = {first, last};
    Load();
    EXPECT_EQ(Delay(), 30.0f);
    EXPECT_NE(ModuleController::cheatCode()->GetCheatCodeParam(KEY), nullptr);
    EXPECT_EQ(ModuleController::cheatCode()->GetCheatCodeParam("FirstTest"), nullptr);
}

TEST_F(ABTestControllerTest, ChoosingAnOptionChangesTheDelayForThisRunOnly) {
    // A stored 0 fixes the starting delay at 30; without it the variant would be drawn and the
    // first check could fail.
    Prefs().SetInt(KEY, 0);
    config->abTestConfigs = {MakeTest(KEY)};
    Load();
    ASSERT_EQ(Delay(), 30.0f);
    // Both counts are taken after the start, so whatever the start itself logged or stored does
    // not disturb the comparison at the end.
    const int reportsBefore = world.Logs().Count(std::string("AnalyticMockEvent: ") + KEY);
    const size_t storedBefore = Prefs().Count();
    auto entry = ModuleController::cheatCode()->GetCheatCodeParam(KEY);
    ASSERT_NE(entry, nullptr);

    entry->dropdownParam->value = 1; // what the panel does when option 1 is chosen
    // The action takes the new variant from the entry passed to it, so the drop-down value must be
    // set before the call.
    entry->action(*entry);
    EXPECT_EQ(Delay(), 60.0f);
    entry->dropdownParam->value = 0;
    entry->action(*entry);
    EXPECT_EQ(Delay(), 30.0f);
    // Ending on 1 leaves the run's variant different from the stored 0, so the check of the
    // preference below would notice a write.
    entry->dropdownParam->value = 1;
    entry->action(*entry);
    EXPECT_EQ(Delay(), 60.0f);

    // The default of -1 tells a deleted key apart from a stored 0.
    EXPECT_EQ(Prefs().GetInt(KEY, -1), 0) << "the stored variant is unchanged";
    EXPECT_EQ(Prefs().Count(), storedBefore) << "nothing new is stored";
    EXPECT_EQ(world.Logs().Count(std::string("AnalyticMockEvent: ") + KEY), reportsBefore)
        << "nothing is reported";
    EXPECT_EQ(world.Logs().Count("AnalyticMock SetUserProperty: AB_Version; Delay60"), 0);
}

TEST_F(ABTestControllerTest, WithoutATestNothingIsAppliedOrRegistered) {
    Load();
    EXPECT_EQ(Delay(), 0.0f);
    EXPECT_EQ(ModuleController::cheatCode()->CheatCodeParams().size(), 4u) << "the panel's own entries only";
}

} // namespace
