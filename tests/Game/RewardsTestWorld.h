// A game scene with a services hub whose ad provider answers as a test scripts it, the level's coins and
// offer (LevelRewards) and the gun shop; and a reader of what the store file holds, as a killed process
// would leave it.
#pragma once

#include "Engine/Base/Settings.h"
#include "Engine/Storage/Preferences.h"
#include "Framework/EventController.h"
#include "Framework/Pool.h"
#include "Game/GunShop.h"
#include "Game/LevelRewards.h"
#include "Game/WaterGuns.h"
#include "GameTestWorld.h"
#include "Services/Ads/IAdsService.h"
#include "Services/Json/JsonSerializerModule.h"
#include "Services/ServiceData.h"
#include "Services/ServicesConfig.h"
#include "Services/ServicesController.h"
#include "Services/Storage/DataController.h"
#include "Services/Storage/PlayerSecret.h"
#include "Services/Storage/SecurePlayerPrefsModule.h"
#include "Services/Storage/SecureStoreSecrets.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameTesting {

// An ad provider with a scripted answer per kind (the shared results); a null answer keeps the show
// waiting until the test answers through `waiting`.
class ScriptedAds : public Tavo::IAdsService {
public:
    bool rewardLoaded = true;
    const Tavo::AdsEventArgs* rewardAnswer = &Tavo::AdsEventArgs::DONE_NO_SKIP;
    const Tavo::AdsEventArgs* interstitialAnswer = &Tavo::AdsEventArgs::DONE;
    int rewardShows = 0;
    int interstitialShows = 0;
    Tavo::AdsCallback waiting; // the last show left unanswered

    std::string GetInfo(Tavo::AdsEnum) override { return {}; }
    bool IsAcceptGDPR() override { return true; }
    void Load(Tavo::AdsEnum, Tavo::AdsCallback) override {}
    void Show(Tavo::AdsEnum kind, Tavo::AdsCallback done) override {
        if (kind == Tavo::AdsEnum::BANNER_BOTTOM)
            return;
        const bool reward = kind == Tavo::AdsEnum::REWARD;
        ++(reward ? rewardShows : interstitialShows);
        const Tavo::AdsEventArgs* answer = reward ? rewardAnswer : interstitialAnswer;
        if (answer != nullptr && done)
            done(*answer);
        else
            waiting = std::move(done);
    }
    void SetOnClick(Tavo::AdsEnum, Tavo::AdsClickCallback) override {}
    bool IsLoaded(Tavo::AdsEnum kind) override { return kind != Tavo::AdsEnum::REWARD || rewardLoaded; }
    void Hide(Tavo::AdsEnum) override {}
    double GetEcpm(Tavo::AdsEnum) override { return 0; }
    float GetBannerHeight() override { return 0; }
};

// What the store file holds now, read by a second store on it.
struct StoredRecords {
    Tavo::PlayerSecret player;
    GunLocker locker;

    static StoredRecords Read(const std::filesystem::path& dataDir) {
        auto prefs = Engine::Preferences::Open(dataDir);
        Tavo::JsonSerializerModule json;
        const Engine::Settings settings = Engine::Settings::Load(
            std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / "config" / "settings.json");
        Tavo::SecurePlayerPrefsModule store(json, Tavo::SecureStoreSecrets::FromSettings(settings), *prefs);
        return {store.GetObject(Tavo::DataController::PLAYER_DATA_KEY, Tavo::PlayerSecret{}),
                WaterGuns::Load(store)};
    }
};

struct RewardsScene {
    GameScene game;
    Tavo::ServicesController* hub = nullptr;
    ScriptedAds* ads = nullptr;
    LevelRewards* rewards = nullptr;
    GunShop* shop = nullptr;
    Engine::SceneObject* offerButton = nullptr;
    Engine::UIText* resultCoins = nullptr;
    Engine::UIText* hudCoins = nullptr;
    Engine::SceneObject* gunModel = nullptr;
};

// The scripted provider in place of the one the hub installs when it wakes.
inline void InstallScriptedAds(RewardsScene& scene) {
    auto ads = std::make_unique<ScriptedAds>();
    scene.ads = ads.get();
    scene.hub->SetAds(std::move(ads));
}

// Two levels of four spaced points, the hub and the player record's controller under the event hub; the
// hub logs its analytics (the mock sink). Call InstallScriptedAds once the scene has woken.
inline void BuildRewardsScene(Engine::Scene& scene, RewardsScene& out) {
    SceneOptions options;
    for (const char* name : {"Duck", "Car"})
        options.templates.push_back(LevelTemplate(name, PointMesh(SpacedPoints(4))));
    options.before = [&out](Engine::Scene& s) {
        auto& root = s.CreateObject("EventHub");
        root.AddComponent<Tavo::EventController>();
        auto& hub = root.CreateChild("Services").AddComponent<Tavo::ServicesController>();
        auto config = std::make_shared<Tavo::ServicesConfig>();
        config->IsTestNoAnalytic = true;
        hub.SetConfig(config);
        root.CreateChild("Data").AddComponent<Tavo::DataController>();
        out.hub = &hub;
    };
    BuildGameScene(scene, options, out.game);
    Engine::SceneObject& canvas = *out.game.hud.gameplayPanel->Parent();
    out.offerButton = &out.game.hud.gameOverPanel->CreateChild("TripleCoinsButton");
    out.resultCoins = &AddText(*out.game.hud.gameOverPanel, "Coins");
    out.hudCoins = &AddText(*out.game.hud.gameplayPanel, "Coins");
    out.gunModel = &scene.CreateObject("GunModel");
    auto& model = out.gunModel->AddComponent<Engine::MeshRenderer>(PointMesh({glm::vec3(0)}), nullptr);

    out.shop = &canvas.AddComponent<GunShop>();
    out.shop->panel = canvas.CreateChild("GunShopPanel").GetHandle();
    out.shop->panel->SetActive(false);
    out.shop->cleaner = out.game.cleaner->GetHandle<Cleaner>();
    out.shop->player = out.game.player->GetHandle<PlayerController>();
    out.shop->gunModel = model.GetHandle<Engine::MeshRenderer>();
    for (size_t i = 0; i < WaterGuns::All().size(); ++i)
        out.shop->gunMeshes.push_back(PointMesh({glm::vec3(static_cast<float>(i))}));

    out.rewards = &canvas.AddComponent<LevelRewards>();
    out.rewards->offerButton = out.offerButton->GetHandle();
    out.rewards->resultCoins = out.resultCoins->GetHandle<Engine::UIText>();
    out.rewards->hudCoins = out.hudCoins->GetHandle<Engine::UIText>();
}

} // namespace GameTesting
