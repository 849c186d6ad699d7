// A composite ad provider: a default provider plus a waterfall of providers ranked by eCPM. Per kind,
// eCPM mode loads the waterfall one provider after another and shows the best loaded one.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Services/Ads/IAdsService.h"

#include <map>
#include <memory>
#include <vector>

namespace Tavo {

using AdsServiceList = std::vector<std::shared_ptr<IAdsService>>;

class EcpmAdsModule : public IAdsService {
public:
    // Real seconds each waterfall provider gets before the next one is asked.
    static constexpr float WATERFALL_WAIT_SECONDS = 2.5f;

    // `listEcpmAds` is in waterfall order (best eCPM first) and is shared, not copied. The waterfall
    // task runs on `loadRunner`, which the module does not own.
    EcpmAdsModule(Engine::Component& loadRunner, std::shared_ptr<IAdsService> defaultAds,
                  std::shared_ptr<AdsServiceList> listEcpmAds);
    ~EcpmAdsModule() override;
    EcpmAdsModule(const EcpmAdsModule&) = delete;
    EcpmAdsModule& operator=(const EcpmAdsModule&) = delete;

    void SetUseEcpm(AdsEnum kind, bool on) { m_IsUseEcpm[kind] = on; }
    // False for a kind never set.
    bool IsUseEcpm(AdsEnum kind) const;
    bool IsLoadTaskRunning() const { return m_LoadTask.IsRunning(); }

    std::string GetInfo(AdsEnum kind) override { return m_DefaultAds->GetInfo(kind); }
    bool IsAcceptGDPR() override { return m_DefaultAds->IsAcceptGDPR(); }
    // eCPM mode: starts the waterfall (ending a running one of any kind); the callback is not called.
    void Load(AdsEnum kind, AdsCallback onLoad) override;
    // eCPM mode: the loaded provider with the highest eCPM shows (ties keep the default, then list order).
    void Show(AdsEnum kind, AdsCallback onShow) override;
    // eCPM mode: every listed provider in list order, then the default one.
    void SetOnClick(AdsEnum kind, AdsClickCallback onClick) override;
    bool IsLoaded(AdsEnum kind) override;
    void Hide(AdsEnum kind) override;
    double GetEcpm(AdsEnum kind) override { return m_DefaultAds->GetEcpm(kind); }
    float GetBannerHeight() override { return m_DefaultAds->GetBannerHeight(); }

    // The waterfall task of the kind: asks the listed providers, best first, to load, 2.5 real seconds
    // apart, until one of them (or a better default) holds an ad.
    Engine::Task IE_LoadAdsOptions(AdsEnum kind);

private:
    std::shared_ptr<AdsServiceList> m_ListEcpmAds;
    std::shared_ptr<IAdsService> m_DefaultAds;
    Engine::Handle<Engine::Component> m_LoadRunner;
    Engine::TaskHandle m_LoadTask;
    std::map<AdsEnum, bool> m_IsUseEcpm;
};

} // namespace Tavo
