// The result of one ad load or show request, and the six shared results every provider answers with.
#pragma once

#include <functional>
#include <string>

namespace Tavo {

class AdsEventArgs {
public:
    // isSkip is true.
    AdsEventArgs(bool success, std::string text) : AdsEventArgs(success, std::move(text), true) {}
    AdsEventArgs(bool success, std::string text, bool skip)
        : message(std::move(text)), isSuccess(success), isSkip(skip) {}

    // A reason, or empty.
    const std::string message;
    const bool isSuccess;
    // For a rewarded ad: no reward is due.
    const bool isSkip;

    static const AdsEventArgs FAIL;
    static const AdsEventArgs FAIL_NO_ID;
    static const AdsEventArgs FAIL_NOT_LOADED;
    static const AdsEventArgs DONE;
    static const AdsEventArgs DONE_SKIP;
    static const AdsEventArgs DONE_NO_SKIP;
};

// Receives the result of a load or a show.
using AdsCallback = std::function<void(const AdsEventArgs&)>;
// Told of a click on an ad.
using AdsClickCallback = std::function<void()>;

} // namespace Tavo
