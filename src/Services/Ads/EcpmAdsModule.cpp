// The eCPM waterfall ads module.
#include "Services/Ads/EcpmAdsModule.h"

#include "Engine/Base/Logger.h"
#include "Engine/Base/NumberChars.h"
#include "Services/Ads/AdsStateData.h"

namespace Tavo {

// Puts one default provider and a ranked list of others behind a single ad service. Each kind has
// a switch: with it off, loads and shows go straight to the default provider. With it on, Load
// runs a task that asks the listed providers in turn, and Show picks among whatever is loaded by
// then. The two share no result, only the providers' own loaded state, so Show can be called while
// the task is still waiting.
EcpmAdsModule::EcpmAdsModule(Engine::Component& loadRunner, std::shared_ptr<IAdsService> defaultAds,
                             std::shared_ptr<AdsServiceList> listEcpmAds)
    : m_ListEcpmAds(listEcpmAds ? std::move(listEcpmAds) : std::make_shared<AdsServiceList>()),
      m_DefaultAds(std::move(defaultAds)), m_LoadRunner(loadRunner.GetHandle()) {}

// The task refers to the module: it must not outlive it.
EcpmAdsModule::~EcpmAdsModule() {
    m_LoadTask.Stop();
}

// Looks the kind up without inserting it, so asking never adds an entry to the map.
bool EcpmAdsModule::IsUseEcpm(AdsEnum kind) const {
    auto it = m_IsUseEcpm.find(kind);
    return it != m_IsUseEcpm.end() && it->second;
}

void EcpmAdsModule::Load(AdsEnum kind, AdsCallback onLoad) {
    if (!IsUseEcpm(kind)) {
        m_DefaultAds->Load(kind, std::move(onLoad));
        return;
    }
    // One handle serves all kinds, so the old task must stop before its handle is overwritten;
    // otherwise two waterfalls would run and the destructor could stop only the newer.
    m_LoadTask.Stop();
    m_LoadTask = {};
    Engine::Component* runner = m_LoadRunner.Get();
    if (runner == nullptr) {
        Engine::LogWarning("EcpmAdsModule: the load runner is gone; no waterfall for " + AdsEnumName(kind));
        return;
    }
    m_LoadTask = runner->StartTask(IE_LoadAdsOptions(kind));
}

Engine::Task EcpmAdsModule::IE_LoadAdsOptions(AdsEnum kind) {
    // Keep the list and the default alive for the task's whole run.
    const std::shared_ptr<AdsServiceList> list = m_ListEcpmAds;
    const std::shared_ptr<IAdsService> defaultAds = m_DefaultAds;
    const std::string name = AdsEnumName(kind);
    for (size_t i = 0; i < list->size(); ++i) {
        IAdsService& provider = *(*list)[i];
        if (provider.GetInfo(kind).empty())
            continue; // no unit for this kind: skipped without waiting
        // The comparison is strict: a loaded default at 3.0 ends the waterfall before a provider
        // at 2.0, but one at 3.0 or 5.0 is still considered.
        if (defaultAds->IsLoaded(kind) && defaultAds->GetEcpm(kind) > provider.GetEcpm(kind)) {
            AdsStateData::DebugLog(name + " Already Loaded default ads better ecpm: " +
                                   Engine::ShortestChars(defaultAds->GetEcpm(kind)));
            break;
        }
        bool better = false;
        // Checks the providers asked in earlier rounds, whose ads may have arrived during the
        // wait. With three providers, the second is asked at 2.5 seconds and the third at 5, each
        // only if no earlier one has loaded by then.
        for (size_t j = 0; j < i && !better; ++j) {
            IAdsService& earlier = *(*list)[j];
            if (!earlier.GetInfo(kind).empty() && earlier.IsLoaded(kind)) {
                AdsStateData::DebugLog(
                    name + " Already Loaded ads ecpm: " + Engine::ShortestChars(earlier.GetEcpm(kind)));
                better = true;
            }
        }
        if (better)
            break;
        // Catches an ad this provider already held before the task reached it, so it is not asked
        // again.
        if (provider.IsLoaded(kind)) {
            AdsStateData::DebugLog(
                name + " Already Loaded ads ecpm: " + Engine::ShortestChars(provider.GetEcpm(kind)));
            break;
        }
        AdsStateData::DebugLog(name + " Load ads ecpm:" + Engine::ShortestChars(provider.GetEcpm(kind)));
        provider.Load(kind, nullptr);
        co_await Engine::WaitRealSeconds{WATERFALL_WAIT_SECONDS};
    }
    m_LoadTask = {};
}

void EcpmAdsModule::Show(AdsEnum kind, AdsCallback onShow) {
    if (!IsUseEcpm(kind)) {
        m_DefaultAds->Show(kind, std::move(onShow));
        return;
    }
    IAdsService* chosen = m_DefaultAds.get();
    // Without a loaded default, the first loaded provider in the list becomes the starting choice.
    // If none is loaded, the default stays chosen and answers the show request itself.
    if (!chosen->IsLoaded(kind))
        for (const auto& provider : *m_ListEcpmAds)
            if (provider->IsLoaded(kind)) {
                chosen = provider.get();
                break;
            }
    // Only a strictly higher eCPM replaces the choice. With the default loaded at 1.0, A loaded at
    // 3.0 and B at 5.0 not loaded, A shows.
    for (const auto& provider : *m_ListEcpmAds)
        if (provider->GetEcpm(kind) > chosen->GetEcpm(kind) && provider->IsLoaded(kind))
            chosen = provider.get();
    AdsStateData::DebugLog(AdsEnumName(kind) +
                           " Show Best Ecpm: " + Engine::ShortestChars(chosen->GetEcpm(kind)));
    chosen->Show(kind, std::move(onShow));
}

void EcpmAdsModule::SetOnClick(AdsEnum kind, AdsClickCallback onClick) {
    // Each listed provider gets its own copy of the callback; the default comes last because the
    // callback is moved into it.
    if (IsUseEcpm(kind))
        for (const auto& provider : *m_ListEcpmAds)
            provider->SetOnClick(kind, onClick);
    m_DefaultAds->SetOnClick(kind, std::move(onClick));
}

bool EcpmAdsModule::IsLoaded(AdsEnum kind) {
    if (IsUseEcpm(kind))
        for (const auto& provider : *m_ListEcpmAds)
            if (provider->IsLoaded(kind))
                return true;
    return m_DefaultAds->IsLoaded(kind);
}

void EcpmAdsModule::Hide(AdsEnum kind) {
    // Any listed provider may have been the one that Show chose, and the choice is not remembered,
    // so all of them are told to hide.
    if (IsUseEcpm(kind))
        for (const auto& provider : *m_ListEcpmAds)
            provider->Hide(kind);
    m_DefaultAds->Hide(kind);
}

} // namespace Tavo
