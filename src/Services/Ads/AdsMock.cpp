// The mock ad provider.
#include "Services/Ads/AdsMock.h"

#include "Engine/Core/Runtime.h"
#include "Services/Ads/AdsStateData.h"

namespace Tavo {

// Answers ad requests without any ad SDK. Results still pass through AdsStateData, so callers get
// them on the main thread as from ApplovinModule.
std::string AdsMock::GetInfo(AdsEnum) {
    return "AdsMock";
}

void AdsMock::Load(AdsEnum, AdsCallback onLoad) {
    AdsStateData::SafeInvoke(std::move(onLoad), m_IsTestLoaded ? AdsEventArgs::DONE : AdsEventArgs::FAIL);
}

void AdsMock::Show(AdsEnum, AdsCallback onShow) {
    AdsStateData::SafeInvoke(std::move(onShow), AdsEventArgs::DONE_NO_SKIP);
}

float AdsMock::GetBannerHeight() {
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    // Without a runtime 160 dpi is assumed, which gives 50; 320 dpi gives 100.
    const float dpi = runtime ? runtime->App().Dpi() : 160.0f;
    return dpi / 160.0f * 50.0f;
}

} // namespace Tavo
