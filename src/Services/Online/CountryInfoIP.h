// The IP-geolocation answer: address, country code and name, and the endpoint's own region text.
#pragma once

#include "Engine/Base/Json.h"

#include <string>

namespace Tavo {

// Filled from the endpoint's JSON by member name; missing members stay empty, other keys are ignored.
struct CountryInfoIP {
    std::string ipAddress;
    std::string countryCode; // two letters, any letter case
    std::string countryName;
    std::string region; // e.g. a state or province; not used to find the GDPR region

    bool operator==(const CountryInfoIP&) const = default;
};
SPOTLESS_JSON_RECORD(CountryInfoIP, ipAddress, countryCode, countryName, region)

} // namespace Tavo
