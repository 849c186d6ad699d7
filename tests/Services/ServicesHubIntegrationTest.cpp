// Two minutes of a device run of the services hub with its controllers and the real SDK stand-ins.
#include "Engine/Core/Runtime.h"
#include "Framework/EventController.h"
#include "Sdk/FacebookSdk.h"
#include "Sdk/KochavaSdk.h"
#include "Services/Ads/AdsController.h"
#include "Services/Ads/IAdsService.h"
#include "Services/ServicesConfig.h"
#include "Services/ServicesController.h"
#include "Services/Storage/DataController.h"
#include "Services/Storage/IDataService.h"
#include "Support/TestWorld.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Runs the whole chain in device mode with the configuration files from the source tree: SDK
// set-up, a minute of play, one full-screen ad, another minute, then quitting. What is left in the
// preferences and the data folder is checked at the end.
TEST(ServicesHubIntegrationTest, TwoMinutesWriteTheExpectedKeysAndTheSdkEventFiles) {
    Testing::TestWorld world(false);
    const std::filesystem::path config = std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / "config";
    // Both SDK objects are shared by the whole process, so they are pointed at this world's folder
    // before the scene wakes and the hub starts to use them. The event files checked at the end
    // are looked for in that folder.
    Sdk::FacebookSdk::Instance().Configure(Sdk::FacebookSettings{0, true}, world.DataDir());
    Sdk::KochavaSdk::Instance().Configure(Sdk::KochavaSettings::Load(config / "sdk.json"), world.DataDir());
    auto services =
        std::make_shared<Tavo::ServicesConfig>(Tavo::ServicesConfig::Load(config / "services.json"));

    // Set inside the scene builder and used after it; the scene owns the hub.
    Tavo::ServicesController* hub = nullptr;
    world.AddScene(0, [&](Engine::Scene& scene) {
        auto& root = scene.CreateObject("EventHub");
        root.AddComponent<Tavo::EventController>();
        hub = &root.CreateChild("Services").AddComponent<Tavo::ServicesController>();
        // The configuration is set after the component is added, which works because components
        // wake once the builder has finished. The hub needs it at wake.
        hub->SetConfig(services);
        auto& data = root.CreateChild("Data").AddComponent<Tavo::DataController>();
        data.SetGameConfig(Tavo::DataController::LoadGameConfig(config / "game.json"));
        root.CreateChild("Ads").AddComponent<Tavo::AdsController>();
    });
    Sdk::FacebookSdk::Instance().WaitForInit(); // its worker has answered; the hub hears it at the next pump

    world.Host().RunFor(60);
    // Stops the test here if no ad is ready, since the ad and the checks after it depend on it.
    ASSERT_TRUE(hub->Ads()->IsLoaded(Tavo::AdsEnum::INTERSTITIAL)); // the controller kept it loaded
    EXPECT_TRUE(hub->ShowFullAdsWithTime(30));
    world.Host().RunFor(60); // the ad plays and closes by itself, headless
    // Shows that the ad really succeeded; the return value above says just that the time gate let
    // it through.
    EXPECT_GT(hub->LastFullAdsTime(), 0.0f);
    world.Runtime().Quit();

    auto& prefs = world.Runtime().Prefs();
    // Quitting has to write everything, so nothing may still be waiting in memory.
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    for (const char* key :
         {"ServiceFirstTime", "Retention.FirstTime", "Retention.LastTime", "Retention.CountDate",
          "Retention.CountDay", "EventCount.show_full_ad", "InterDelay", "VerInterDelay"})
        EXPECT_TRUE(prefs.HasKey(key)) << key;
    // These two records belong to the protected store: present when asked through it, but absent
    // under their plain names in the raw preferences.
    for (const char* key : {"PlayerData", "ServiceData"}) {
        EXPECT_FALSE(prefs.HasKey(key)) << key << " must not be stored under its plain name";
        EXPECT_TRUE(hub->DataSecure().HasKey(key)) << key;
    }
    for (const char* file : {"sdk-mediation.jsonl", "sdk-facebook.jsonl", "sdk-kochava.jsonl"}) {
        const auto path = world.DataDir() / file;
        // Has to stop on a missing file, because file_size throws for one.
        ASSERT_TRUE(std::filesystem::exists(path)) << file;
        EXPECT_GT(std::filesystem::file_size(path), 0u) << file;
    }
}

} // namespace
