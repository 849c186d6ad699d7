// Starts the Facebook SDK once; its answer reaches the caller on the main thread.
#pragma once

#include "Services/ISetUpSdkService.h"

namespace Sdk {
class FacebookSdk;
}

namespace Tavo {

class SetUpFacebookModule : public ISetUpSdkService {
public:
    SetUpFacebookModule();
    explicit SetUpFacebookModule(Sdk::FacebookSdk& sdk) : m_Sdk(sdk) {}

    void Init(std::function<void(bool)> callback) override;
    SdkState GetState() const override { return m_State; }
    bool IsReady() const override;

private:
    Sdk::FacebookSdk& m_Sdk;
    SdkState m_State = SdkState::NotInit;
};

} // namespace Tavo
