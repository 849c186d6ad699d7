// The ad provider of development mode and the placeholder before advertising starts.
#pragma once

#include "Services/Ads/IAdsService.h"

namespace Tavo {

// Loads answer from the flag given at construction; every show succeeds with its reward.
class AdsMock : public IAdsService {
public:
    explicit AdsMock(bool isTestLoaded) : m_IsTestLoaded(isTestLoaded) {}

    std::string GetInfo(AdsEnum kind) override;
    bool IsAcceptGDPR() override { return true; }
    void Load(AdsEnum kind, AdsCallback onLoad) override;
    void Show(AdsEnum kind, AdsCallback onShow) override;
    void SetOnClick(AdsEnum, AdsClickCallback) override {}
    bool IsLoaded(AdsEnum) override { return m_IsTestLoaded; }
    void Hide(AdsEnum) override {}
    double GetEcpm(AdsEnum) override { return 0.0; }
    float GetBannerHeight() override;

private:
    bool m_IsTestLoaded;
};

} // namespace Tavo
