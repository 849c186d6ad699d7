// An SDK set-up that never succeeds: for slots a build does not use.
#pragma once

#include "Services/ISetUpSdkService.h"

namespace Tavo {

class SetUpSdkMock : public ISetUpSdkService {
public:
    void Init(std::function<void(bool)> callback) override {
        if (callback)
            callback(false);
    }
    SdkState GetState() const override { return SdkState::FailInit; }
    bool IsReady() const override { return false; }
};

} // namespace Tavo
