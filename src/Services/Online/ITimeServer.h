// The server-time client contract used by the services hub and the retention counters.
#pragma once

#include "Services/Online/DateTime.h"
#include "Services/Online/TimeCheckType.h"

#include <functional>
#include <string>

namespace Tavo {

class ITimeServer {
public:
    virtual ~ITimeServer() = default;

    // Takes effect with the next request.
    virtual void SetCheckType(TimeCheckType checkType) = 0;
    // Starts one more poll task that asks every `delayTime` seconds of real time.
    virtual void RequestTimeAuto(float delayTime, std::function<void(bool)> callback) = 0;
    // Asks once; dropped (callback and all) while a request is in flight.
    virtual void RequestTimeNow(std::function<void(bool)> callback) = 0;
    virtual bool IsHaveTimeNow() const = 0;
    // The last answer in local time, else the device's local time.
    virtual DateTime GetTimeNowToLocal() const = 0;
    // The last answer in UTC, else the device's local time (local kind).
    virtual DateTime GetTimeNow() const = 0;
    virtual void SetServerURL(const std::string& url) = 0;
};

} // namespace Tavo
