// The IP location contract: the device's country from its public address, and its region.
#pragma once

#include <functional>
#include <string>

namespace Tavo {

class IUserLocation {
public:
    virtual ~IUserLocation() = default;

    // Starts one lookup; the callback hears every outcome (true when an answer was read).
    virtual void RequestInfo(std::function<void(bool)> callback) = 0;
    virtual std::string GetAddressInfo() const = 0;
    virtual std::string GetCountryName() const = 0;
    virtual std::string GetCountryCode() const = 0;
    // The region of the current country code in the built-in table; "" when it stands in none.
    virtual std::string GetRegion() const = 0;
    // Always true in development mode; on a device, whether the region is "gdpr".
    virtual bool IsRegionGDPR() const = 0;
    virtual bool IsHasInfo() const = 0;
};

} // namespace Tavo
