// Starts the Facebook SDK once; its answer reaches the caller on the main thread.
#pragma once

#include "Engine/Core/Handle.h"
#include "Services/ISetUpSdkService.h"

#include <memory>

namespace Sdk {
class FacebookSdk;
}

namespace Tavo {

class SetUpFacebookModule : public ISetUpSdkService {
public:
    SetUpFacebookModule();
    explicit SetUpFacebookModule(Sdk::FacebookSdk& sdk) : m_Sdk(sdk) {}
    ~SetUpFacebookModule() override;
    SetUpFacebookModule(const SetUpFacebookModule&) = delete;
    SetUpFacebookModule& operator=(const SetUpFacebookModule&) = delete;

    void Init(std::function<void(bool)> callback) override;
    SdkState GetState() const override { return m_State; }
    bool IsReady() const override;

private:
    void OnSdkAnswer(const std::function<void(bool)>& callback);

    Sdk::FacebookSdk& m_Sdk;
    SdkState m_State = SdkState::NotInit;
    // The SDK's answer is posted to the main thread and may run after this module is gone (its hub
    // destroyed by a scene load): the posted action looks here first.
    std::shared_ptr<Engine::LiveToken> m_Alive = std::make_shared<Engine::LiveToken>();
};

} // namespace Tavo
