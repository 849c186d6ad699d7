// What every advertising provider offers the rest of the game.
#pragma once

#include "Services/Ads/AdsEnum.h"
#include "Services/Ads/AdsEventArgs.h"

#include <string>

namespace Tavo {

// Callbacks may be empty: the provider then delivers the result to nobody. Results reach callbacks on
// the main thread.
class IAdsService {
public:
    virtual ~IAdsService() = default;

    // What the provider has for the kind (an ad unit id, a name); empty when it has nothing.
    virtual std::string GetInfo(AdsEnum kind) = 0;
    // Whether the provider was started with the user's consent.
    virtual bool IsAcceptGDPR() = 0;
    // Starts loading; the callback later receives one result.
    virtual void Load(AdsEnum kind, AdsCallback onLoad) = 0;
    // Shows; the callback later receives the outcome.
    virtual void Show(AdsEnum kind, AdsCallback onShow) = 0;
    virtual void SetOnClick(AdsEnum kind, AdsClickCallback onClick) = 0;
    // An ad of the kind can be shown now.
    virtual bool IsLoaded(AdsEnum kind) = 0;
    // Meaningful for banners.
    virtual void Hide(AdsEnum kind) = 0;
    // Used only to rank providers.
    virtual double GetEcpm(AdsEnum kind) = 0;
    // The banner's height in screen pixels.
    virtual float GetBannerHeight() = 0;
};

} // namespace Tavo
