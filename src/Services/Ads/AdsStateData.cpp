// Hand-over of ad results to the main thread.
#include "Services/Ads/AdsStateData.h"

#include "Engine/Base/Logger.h"
#include "Engine/Base/MainThreadDispatcher.h"

#include <utility>

namespace Tavo {

AdsCallback AdsStateData::SafeInvoke(AdsCallback callback, const AdsEventArgs& result) {
    // The result is copied: the task may run after the caller's result has gone.
    Engine::MainThreadDispatcher::Instance().Post([callback = std::move(callback), result] {
        if (callback)
            callback(result);
    });
    return nullptr;
}

AdsClickCallback AdsStateData::SafeInvoke(AdsClickCallback callback) {
    Engine::MainThreadDispatcher::Instance().Post([callback = std::move(callback)] {
        if (callback)
            callback();
    });
    return nullptr;
}

void AdsStateData::Deliver(AdsCallback& slot, const AdsEventArgs& result) {
    AdsCallback callback = std::exchange(slot, nullptr);
    SafeInvoke(std::move(callback), result);
}

void AdsStateData::DebugLog(std::string_view text) {
    Engine::Log(text);
}

void AdsStateData::Reset() {
    isLoading = false;
    isLoaded = false;
    isWaitToShow = false;
}

} // namespace Tavo
