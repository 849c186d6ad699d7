// The kinds of advertisement an ad service offers.
#pragma once

#include <cstdint>
#include <string>

namespace Tavo {

// Values are fixed: providers compare them (every value below INTERSTITIAL is a banner) and callers may
// pass values outside the list, which providers ignore.
enum class AdsEnum : int32_t {
    BANNER_TOP = 0,
    BANNER_BOTTOM = 1,
    INTERSTITIAL = 2,
    REWARD = 3,
};

// The kind's name as log lines write it ("INTERSTITIAL"); a value outside the list as its number.
inline std::string AdsEnumName(AdsEnum kind) {
    switch (kind) {
    case AdsEnum::BANNER_TOP:
        return "BANNER_TOP";
    case AdsEnum::BANNER_BOTTOM:
        return "BANNER_BOTTOM";
    case AdsEnum::INTERSTITIAL:
        return "INTERSTITIAL";
    case AdsEnum::REWARD:
        return "REWARD";
    }
    return std::to_string(static_cast<int32_t>(kind));
}

} // namespace Tavo
