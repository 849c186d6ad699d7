// The Facebook SDK set-up.
#include "Services/SetUpFacebookModule.h"

#include "Engine/Base/Logger.h"
#include "Engine/Base/MainThreadDispatcher.h"
#include "Sdk/FacebookSdk.h"

namespace Tavo {

SetUpFacebookModule::SetUpFacebookModule() : m_Sdk(Sdk::FacebookSdk::Instance()) {}

SetUpFacebookModule::~SetUpFacebookModule() {
    m_Alive->alive = false;
}

bool SetUpFacebookModule::IsReady() const {
    return m_Sdk.IsInitialized();
}

void SetUpFacebookModule::Init(std::function<void(bool)> callback) {
    if (m_State == SdkState::Initialized) {
        Engine::LogError("Call Init Facebook but initialized");
        return;
    }
    if (m_State == SdkState::Initializing) {
        Engine::LogError("Call Init Facebook while initializing");
        return;
    }
    auto& dispatcher = Engine::MainThreadDispatcher::Instance();
    if (m_Sdk.IsInitialized()) {
        m_State = SdkState::Initialized;
        m_Sdk.ActivateApp();
        Engine::Log("Facebook init done");
        dispatcher.Post([callback] {
            if (callback)
                callback(true);
        });
        return;
    }
    m_State = SdkState::Initializing;
    // The SDK completes on its own thread: the state change and the answer go through the dispatcher,
    // so they happen on the main thread at the hub's next frame step, if this module still exists.
    m_Sdk.Init([this, alive = std::shared_ptr<const Engine::LiveToken>(m_Alive), callback, &dispatcher] {
        dispatcher.Post([this, alive, callback] {
            if (alive->alive)
                OnSdkAnswer(callback);
        });
    });
}

void SetUpFacebookModule::OnSdkAnswer(const std::function<void(bool)>& callback) {
    if (m_Sdk.IsInitialized()) {
        m_State = SdkState::Initialized;
        m_Sdk.ActivateApp();
        Engine::Log("Facebook init done");
    } else {
        m_State = SdkState::NotInit;
        Engine::LogError("Facebook init fail");
    }
    if (callback)
        callback(m_Sdk.IsInitialized());
}

} // namespace Tavo
