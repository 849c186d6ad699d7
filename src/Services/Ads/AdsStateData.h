// The loading state of one kind of full-screen ad inside a provider, and the hand-over of results to
// callers on the main thread.
#pragma once

#include "Services/Ads/AdsEventArgs.h"

#include <string_view>

namespace Tavo {

class AdsStateData {
public:
    // The pending load and show callbacks and the click callback, or empty.
    AdsCallback onLoad;
    AdsCallback onShow;
    AdsClickCallback onClick;
    // A load request is with the SDK; never set together with isLoaded.
    bool isLoading = false;
    // An ad is ready to show.
    bool isLoaded = false;
    // A show was asked for.
    bool isWaitToShow = false;

    // Hands the callback and the result to the main-thread dispatcher: called at once on the main
    // thread, at the next pump from any other. Always returns an empty callback, so a provider writes
    // it back into the slot it delivered from and the callback is delivered at most once.
    static AdsCallback SafeInvoke(AdsCallback callback, const AdsEventArgs& result);
    static AdsClickCallback SafeInvoke(AdsClickCallback callback);
    // Delivers from a slot: empties the slot first, so a callback that stores a new one in the same
    // slot while it runs keeps it.
    static void Deliver(AdsCallback& slot, const AdsEventArgs& result);
    static void DebugLog(std::string_view text);

    // Clears the flags; the callbacks stay.
    void Reset();
};

} // namespace Tavo
