// The services hub: creates and binds every service by hand, starts the SDKs, holds the start-up events
// until the scene has started, ticks every real second, polls the server time, saves on pause and quit,
// and offers the game one facade for ads, analytics and A/B tests.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Core/Component.h"
#include "Framework/IController.h"
#include "Framework/IEventAwake.h"
#include "Framework/IEventListener.h"
#include "Framework/IEventPauseApp.h"
#include "Framework/IEventQuitApp.h"
#include "Framework/IEventStart.h"
#include "Framework/IEventUpdate.h"
#include "Services/Analytics/AnalyticParams.h"
#include "Services/ServiceData.h"
#include "Services/ServicesConfig.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Tavo {

class EventCountModule;
class IAdsService;
class IAnalyticABTestService;
class IAnalyticEvent;
class IDataService;
class IJsonService;
class ILeaderBoardService;
class ILoginService;
class IScoreService;
class ISetUpSdkService;
class ITimeServer;
class ITimeService;
class IUserLocation;
class KochavaAnalyticModule;
class RetentionModule;

class ServicesController : public Engine::Component,
                           public IController,
                           public IEventListener,
                           public IEventAwake,
                           public IEventStart,
                           public IEventUpdate,
                           public IEventPauseApp,
                           public IEventQuitApp {
public:
    static constexpr const char* SERVICE_DATA_KEY = "ServiceData";
    static constexpr const char* SERVICE_FIRST_TIME = "ServiceFirstTime";
    static constexpr const char* SERVER_URL_KEY = "ServerUrl";
    static constexpr float SERVER_TIME_POLL_SECONDS = 60;

    ServicesController();
    ~ServicesController() override;

    // The configuration asset; shared, set before the hub wakes. A hub without one cannot start: its wake,
    // and Config(), throw a std::logic_error saying so.
    void SetConfig(std::shared_ptr<ServicesConfig> config) { m_Config = std::move(config); }
    ServicesConfig& Config();

    // Controller contract.
    void LocateController() override;
    bool IsActive() override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    void BehaviourAwake() override;
    void BehaviourStart() override;
    void BehaviourUpdate(float deltaTime) override;
    void BehaviourPauseApp(bool isPause) override;
    void BehaviourQuitApp() override;

    // Accessors: each binds the core services first. The services started at wake (ads, scores, login,
    // leaderboard, A/B tests, the remote store) are null until then.
    IDataService& DataNormal();
    IDataService& DataSecure();
    IDataService* DataRemote();
    IJsonService& Json();
    ITimeService& Time();
    ITimeServer& TimeServer();
    IAdsService* Ads();
    ILeaderBoardService* LeaderBoard();
    IScoreService* Score();
    IUserLocation& Location();
    IAnalyticABTestService* ABTest();
    ILoginService* Login();

    void Init();
    void InitBindingInjection();
    void InitServices();
    void RaiseInitEvent(const std::string& sEvent);
    void SaveData();
    void RequestTimeServer();

    // Advertising.
    void InitAdsAfterGDPR(bool isAcceptConsent);
    void ShowBannerBottom();
    void ActiveNoAds(bool isActive);
    bool IsConfigNoAds();
    // `canvasScaler`: the object whose vertical scale maps screen pixels to canvas units.
    float GetBannerHeight(const Engine::SceneObject& canvasScaler);
    bool IsCanShowFullAds();
    bool IsCanShowFullAdsWithTime(float timeCondition);
    void ShowFullAds(std::function<void()> closeCallback, std::function<void()> canShowCallback = nullptr,
                     std::function<void()> cantShowCallback = nullptr);
    // True when a show was attempted (not that an ad was seen).
    bool ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback = nullptr,
                             std::function<void()> canShowCallback = nullptr);
    // `closeCallback` grants the reward, `skipCallback` says none is due; exactly one of them is called.
    void ShowRewardAds(std::function<void()> closeCallback, std::function<void()> skipCallback);
    bool IsRewardLoaded();
    void SetEditorRewardLoaded(bool loaded) { m_IsRewardLoaded = loaded; }

    // Analytics: every event gets "count", "Dx" and "Dy" written into the caller's map, then reaches every
    // sink.
    void PushEvent(const std::string& eventName, float value, AnalyticParamsRef param = nullptr);
    void SetUserProperty(const std::string& name, const std::string& property);
    void PushCachedEvents();
    void SetUpAbTest(const ABTestConfig& abTest, int versionCode);

    template <class T> static void DoActionIfNotNull(const T* obj, const std::function<void()>& action) {
        if (obj != nullptr && action)
            action();
    }
    static void SafeInvoke(const std::function<void()>& action) {
        if (action)
            action();
    }

    // For tests and tools.
    bool IsNewInstall() const { return m_IsNewInstall; }
    float LastFullAdsTime() const { return lastFullAdsTime; }
    const std::vector<std::unique_ptr<IAnalyticEvent>>& AnalyticSinks() const { return m_ListAnalytics; }
    const std::vector<std::string>& HeldInitEvents() const { return m_InitEvents; }
    // Installs a provider as the device start does: the banner's clicks reach analytics.
    void SetAds(std::unique_ptr<IAdsService> ads);

private:
    Engine::Task IE_CountOneSec();
    float Now() const;
    void OnServerTime(bool isSuccess);
    void RegisterBannerClick();

    std::shared_ptr<ServicesConfig> m_Config;
    std::shared_ptr<ServiceData> m_ServiceData;
    bool m_IsRewardLoaded = false;
    bool isInit = false;
    bool isInitAllServices = false;
    bool isInitAwake = false;
    float lastFullAdsTime = -1;
    bool m_IsNewInstall = true;
    Engine::WaitRealSeconds oneSec{1.0f};
    bool m_IsInitializing = true;
    std::vector<std::string> m_InitEvents;
    std::unique_ptr<IJsonService> m_Json;
    std::unique_ptr<ITimeService> m_Time;
    std::unique_ptr<IDataService> m_DataNormal;
    std::unique_ptr<IDataService> m_DataSecure;
    IDataService* m_DataRemote = nullptr;
    std::unique_ptr<IUserLocation> m_Location;
    std::unique_ptr<ITimeServer> m_TimeServer;
    std::unique_ptr<EventCountModule> m_EventCount;
    std::unique_ptr<RetentionModule> m_Retention;
    std::unique_ptr<ISetUpSdkService> m_SetUpFacebook;
    std::unique_ptr<ISetUpSdkService> m_SetUpFirebase;
    std::unique_ptr<IAdsService> m_Ads;
    std::unique_ptr<ILeaderBoardService> m_LeaderBoard;
    std::unique_ptr<IScoreService> m_Score;
    std::unique_ptr<IAnalyticABTestService> m_ABTest;
    std::vector<std::unique_ptr<IAnalyticEvent>> m_ListAnalytics;
    std::unique_ptr<ILoginService> m_Login;
    KochavaAnalyticModule* m_KochavaAnalytic = nullptr;
};

} // namespace Tavo
