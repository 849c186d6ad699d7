// The shared ad results.
#include "Services/Ads/AdsEventArgs.h"

namespace Tavo {

const AdsEventArgs AdsEventArgs::FAIL{false, ""};
const AdsEventArgs AdsEventArgs::FAIL_NO_ID{false, "Empty ads ID"};
// Callers read only the flags, so a rewarded ad that is not loaded shares the empty-id text.
const AdsEventArgs AdsEventArgs::FAIL_NOT_LOADED{false, "Empty ads ID"};
const AdsEventArgs AdsEventArgs::DONE{true, ""};
const AdsEventArgs AdsEventArgs::DONE_SKIP{true, ""};
const AdsEventArgs AdsEventArgs::DONE_NO_SKIP{true, "", false};

} // namespace Tavo
