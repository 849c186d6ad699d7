// Setting up a vendor SDK: start it once, then ask how far it got.
#pragma once

#include <functional>

namespace Tavo {

enum class SdkState { NotInit = 0, Initializing = 1, Initialized = 2, FailInit = 3 };

class ISetUpSdkService {
public:
    virtual ~ISetUpSdkService() = default;
    virtual void Init(std::function<void(bool)> callback) = 0;
    virtual SdkState GetState() const = 0;
    virtual bool IsReady() const = 0;
};

} // namespace Tavo
