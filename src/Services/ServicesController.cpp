// The services hub: binding, start-up, the held init events, the tick, the server-time poll, saving,
// and the facade for ads, analytics and A/B tests.
#include "Services/ServicesController.h"

#include "Engine/Base/Logger.h"
#include "Engine/Base/MainThreadDispatcher.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Framework/Controllers.h"
#include "Framework/EventController.h"
#include "Framework/EventList.h"
#include "Framework/Pool.h"
#include "Services/Ads/AdsMock.h"
#include "Services/Ads/ApplovinModule.h"
#include "Services/Analytics/AnalyticABTestModule.h"
#include "Services/Analytics/AnalyticEventMock.h"
#include "Services/Analytics/EventCountModule.h"
#include "Services/Analytics/FBAnalyticEvent.h"
#include "Services/Analytics/KochavaAnalyticModule.h"
#include "Services/Analytics/RetentionModule.h"
#include "Services/Json/JsonSerializerModule.h"
#include "Services/Online/TimeServerModule.h"
#include "Services/Online/UserLocationIP.h"
#include "Services/Scores/LeaderBoardMock.h"
#include "Services/Scores/LoginMock.h"
#include "Services/Scores/ScoreModule.h"
#include "Services/SetUpFacebookModule.h"
#include "Services/SetUpSdkMock.h"
#include "Services/Storage/NumberText.h"
#include "Services/Storage/PlayerPrefsModule.h"
#include "Services/Storage/SecurePlayerPrefsModule.h"
#include "Services/Storage/SecurePlayerPrefsUtilModule.h"
#include "Services/TimeModule.h"

#include <stdexcept>
#include <typeinfo>

namespace Tavo {

namespace {
// Builds and owns the services and offers them to the rest of the game. Waking binds storage, time
// and counters, then adds ads, scores, analytics and A/B tests, and last starts the server-time
// poll and the one-second tick. Init events raised before BehaviourStart are held and sent there.
// Accessors bind on demand, but the services made by InitServices are null until it has run.
// Analytics events pass through PushEvent, which adds the counters and hands them to each sink.
// SDK callbacks hold a handle to the hub, which may be gone when they run.
bool IsEditor() {
    return Engine::Runtime::Current().App().IsEditor();
}
} // namespace

ServicesController::ServicesController() = default;

// Defined here, where the service types are complete, as std::unique_ptr needs to destroy what it
// owns.
ServicesController::~ServicesController() = default;

// ---- Controller contract ---------------------------------------------------------------------------

void ServicesController::LocateController() {
    Controllers::Add(this);
}

bool ServicesController::IsActive() {
    return Object().ActiveSelf();
}

void ServicesController::OnEventRaise(std::string_view gameEvent, EventParam param) {
    (void)param;
    if (gameEvent == EventList::Service::LOAD_SCENE)
        return;
    if (gameEvent == EventList::Service::FACEBOOK_LOADED) {
        // Each sink is told, not just Facebook's; what a sink has been holding back is its own
        // affair.
        PushCachedEvents();
    } else if (gameEvent == EventList::Service::FIREBASE_LOADED) {
        PushCachedEvents();
        // Null until InitServices points it at a store.
        if (m_DataRemote != nullptr)
            m_DataRemote->Load(
                [this] { RaiseInitEvent(std::string(EventList::Service::REMOTE_CONFIG_LOADED)); });
    }
}

void ServicesController::BehaviourAwake() {
    if (isInitAwake)
        return; // a hub kept across loads hears every new event hub's wake; only the first does the work
    // Marked before any service starts work, as BehaviourUpdate later pumps the dispatcher on this
    // thread.
    Engine::MainThreadDispatcher::Instance().MarkMainThread();
    Init();
    InitServices();
    // A URL in the protected store wins over the built-in one. The URL and check type are set
    // before the poll starts, so its first request already uses them.
    const std::string url = m_DataSecure->GetString(SERVER_URL_KEY, TimeServerModule::RequestUrl());
    m_TimeServer->SetServerURL(url);
    m_TimeServer->SetCheckType(m_ServiceData->timeCheckType);
    m_TimeServer->RequestTimeAuto(SERVER_TIME_POLL_SECONDS, [this](bool ok) { OnServerTime(ok); });
    StartTask(IE_CountOneSec());
    // Set last: if binding or start-up throws, for instance for a missing configuration, the next
    // wake tries again.
    isInitAwake = true;
}

void ServicesController::BehaviourStart() {
    m_IsInitializing = false;
    // Taken out first: a listener may raise further init events, which now go out at once.
    std::vector<std::string> held = std::move(m_InitEvents);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    m_InitEvents.clear();
    for (const std::string& name : held)
        EventController::RaiseEvent(name, EventParam(this));
}

void ServicesController::BehaviourUpdate(float deltaTime) {
    (void)deltaTime;
    Engine::MainThreadDispatcher::Instance().Pump();
}

// A mobile system may end a paused app without a quit call, so the pause is the last sure moment
// to save. Resuming saves nothing.
void ServicesController::BehaviourPauseApp(bool isPause) {
    if (isPause)
        SaveData();
}

void ServicesController::BehaviourQuitApp() {
    SaveData();
}

// ---- Binding ---------------------------------------------------------------------------------------

ServicesConfig& ServicesController::Config() {
    if (!m_Config)
        throw std::logic_error("ServicesController on '" + Object().Name() +
                               "': no services configuration is set; the scene must give the hub one");
    return *m_Config;
}

void ServicesController::Init() {
    if (isInit)
        return;
    // Marked only once bound: a binding that throws (the protected store's secrets missing) is tried
    // again, and thrown again, by the next accessor instead of leaving null services behind.
    InitBindingInjection();
    isInit = true;
}

// The order follows the constructor arguments: JSON before the stores, the normal store before the
// counters, the time server before retention, and the protected store before the record read from
// it.
void ServicesController::InitBindingInjection() {
    m_Json = std::make_unique<JsonSerializerModule>();
    m_Time = std::make_unique<TimeModule>();
    m_DataNormal = std::make_unique<PlayerPrefsModule>(*m_Json);
    if (IsEditor())
        m_DataSecure = std::make_unique<SecurePlayerPrefsUtilModule>(*m_Json);
    else
        m_DataSecure = std::make_unique<SecurePlayerPrefsModule>(*m_Json);
    m_Location = std::make_unique<UserLocationIP>(*this, m_Json.get());
    m_TimeServer = std::make_unique<TimeServerModule>(*this, m_Json.get());
    m_EventCount = std::make_unique<EventCountModule>(*m_DataNormal);
    m_Retention = std::make_unique<RetentionModule>(*m_DataNormal, *m_TimeServer);
    m_ServiceData = std::make_shared<ServiceData>(m_DataSecure->GetObject(SERVICE_DATA_KEY, ServiceData{}));
    // ShowRewardAds fetches the record from the pool, so it must be registered before a reward ad
    // is asked for.
    Pool::Set(m_ServiceData);
}

void ServicesController::InitServices() {
    Init();
    if (isInitAllServices)
        return;
    // Fetched before the flag is set: Config throws when none is given, and the start can then be
    // repeated once there is one.
    const ServicesConfig& config = Config();
    isInitAllServices = true;

    // A missing entry reads as true, which marks a new install; storing false makes later runs
    // read false. SetUpAbTest passes the answer on.
    m_IsNewInstall = m_DataNormal->GetBool(SERVICE_FIRST_TIME, true);
    if (m_IsNewInstall)
        m_DataNormal->SetBool(SERVICE_FIRST_TIME, false);

    m_SetUpFacebook = std::make_unique<SetUpSdkMock>();
    m_SetUpFirebase = std::make_unique<SetUpSdkMock>();
    m_SetUpFacebook = std::make_unique<SetUpFacebookModule>();
    // Unlike a captured `this`, the handle yields null once the hub is destroyed, so a late answer
    // does nothing.
    m_SetUpFacebook->Init([handle = GetHandle<ServicesController>()](bool) {
        if (ServicesController* hub = handle.Get())
            hub->RaiseInitEvent(std::string(EventList::Service::FACEBOOK_LOADED));
    });

    // Gives m_Ads a value for the steps in between; InitAdsAfterGDPR below replaces it.
    m_Ads = std::make_unique<AdsMock>(false);
    m_Login = std::make_unique<LoginMock>();
    m_LeaderBoard = std::make_unique<LeaderBoardMock>();
    // ScoreModule keeps references to both, so they have to be built first and outlive it.
    m_Score = std::make_unique<ScoreModule>(*m_DataSecure, *m_LeaderBoard);
    m_ABTest = std::make_unique<AnalyticABTestModule>(*m_DataNormal);

    // Test and editor runs get only the mock sink, which keeps their events out of the real
    // analytics. m_KochavaAnalytic is not set here, hence the null checks in the ad callbacks.
    if (config.IsTestNoAnalytic || IsEditor()) {
        m_ListAnalytics.push_back(std::make_unique<AnalyticEventMock>());
    } else {
        m_ListAnalytics.push_back(std::make_unique<FBAnalyticEvent>());
        auto kochava = std::make_unique<KochavaAnalyticModule>(config.kochavaConfig.androidID,
                                                               config.kochavaConfig.iosID);
        // Taken before the move empties `kochava`. The list owns the module; this pointer gives
        // the ad callbacks its own methods.
        m_KochavaAnalytic = kochava.get();
        m_ListAnalytics.push_back(std::move(kochava));
    }
    // Not owned: remote data is read through the normal store, which m_DataNormal keeps alive.
    m_DataRemote = m_DataNormal.get();
    InitAdsAfterGDPR(false);
    // The sinks must be ready before the A/B tests are set up, because a chosen variant is pushed
    // to them as an event.
    for (auto& sink : m_ListAnalytics)
        sink->Init();
    for (const ABTestConfig& test : config.abTestConfigs)
        SetUpAbTest(test, config.bundleVersion);
}

// Before BehaviourStart only the name is kept; the parameter is this hub in both cases and is made
// again on sending. Held events go out in the order they were raised.
void ServicesController::RaiseInitEvent(const std::string& sEvent) {
    if (m_IsInitializing) {
        m_InitEvents.push_back(sEvent);
        return;
    }
    EventController::RaiseEvent(sEvent, EventParam(this));
}

void ServicesController::SaveData() {
    // A pause or quit can arrive before the hub has woken, when the stores do not exist yet.
    Init();
    // The record goes into the store before Save is called, or its latest changes would miss this
    // save.
    m_DataSecure->SetObject(SERVICE_DATA_KEY, *m_ServiceData);
    m_DataNormal->Save();
    m_DataSecure->Save();
}

// Shares its handler with the regular poll, so an extra request also refreshes retention and
// raises the update event.
void ServicesController::RequestTimeServer() {
    Init();
    m_TimeServer->RequestTimeNow([this](bool ok) { OnServerTime(ok); });
}

void ServicesController::OnServerTime(bool isSuccess) {
    if (!isSuccess)
        return;
    // Updated before the event, so listeners find day counts that match the new time. After a
    // failed request the counts stay as they were and no event goes out.
    m_Retention->UpdateTimeNow();
    EventController::RaiseEvent(EventList::Service::UPDATE_TIME_SERVER, EventParam());
}

// Runs for as long as the task lives. The wait comes first, so no tick is raised while
// BehaviourAwake is still running.
Engine::Task ServicesController::IE_CountOneSec() {
    while (true) {
        co_await oneSec;
        EventController::RaiseEvent(EventList::Service::COUNT_ONE_SEC, EventParam(this));
    }
}

// ---- Accessors -------------------------------------------------------------------------------------

IDataService& ServicesController::DataNormal() {
    // Binds on first use, so other code may ask for a store before the hub has woken.
    Init();
    return *m_DataNormal;
}
IDataService& ServicesController::DataSecure() {
    Init();
    return *m_DataSecure;
}
IDataService* ServicesController::DataRemote() {
    Init();
    // Init alone does not set it: null until InitServices has run, so callers must check.
    return m_DataRemote;
}
IJsonService& ServicesController::Json() {
    Init();
    return *m_Json;
}
ITimeService& ServicesController::Time() {
    Init();
    return *m_Time;
}
ITimeServer& ServicesController::TimeServer() {
    Init();
    return *m_TimeServer;
}
// A pointer, because Init does not create it: ads, leaderboard, scores, A/B tests and login come
// with InitServices and are null before, unless SetAds has supplied the ads.
IAdsService* ServicesController::Ads() {
    Init();
    return m_Ads.get();
}
ILeaderBoardService* ServicesController::LeaderBoard() {
    Init();
    return m_LeaderBoard.get();
}
IScoreService* ServicesController::Score() {
    Init();
    return m_Score.get();
}
IUserLocation& ServicesController::Location() {
    Init();
    return *m_Location;
}
IAnalyticABTestService* ServicesController::ABTest() {
    Init();
    return m_ABTest.get();
}
ILoginService* ServicesController::Login() {
    Init();
    return m_Login.get();
}

// Destroys the previous service, and its click handler with it, so the handler is registered anew.
// `ads` must not be null, as it is used at once.
void ServicesController::SetAds(std::unique_ptr<IAdsService> ads) {
    m_Ads = std::move(ads);
    RegisterBannerClick();
}

void ServicesController::RegisterBannerClick() {
    m_Ads->SetOnClick(AdsEnum::BANNER_BOTTOM, [handle = GetHandle<ServicesController>()] {
        if (ServicesController* hub = handle.Get())
            hub->PushEvent("click_banner_ads", 1);
    });
}

// ---- Advertising -----------------------------------------------------------------------------------

float ServicesController::Now() const {
    return static_cast<float>(GetRuntime().GetTime().RealtimeSinceStartup());
}

void ServicesController::InitAdsAfterGDPR(bool isAcceptConsent) {
    (void)isAcceptConsent; // the hub always starts advertising with consent given
    if (IsEditor()) {
        m_Ads = std::make_unique<AdsMock>(Config().IsEditorAdsLoaded);
        return;
    }
    auto module = std::make_unique<ApplovinModule>();
    // The completion callback needs the module after ownership has moved to m_Ads.
    ApplovinModule* applovin = module.get();
    applovin->Init(Config().ApplovinConfig, true, true,
                   [handle = GetHandle<ServicesController>(), applovin](bool isInitialized) {
                       ServicesController* hub = handle.Get();
                       // SetAds may have replaced and destroyed this module by now. The pointer is
                       // only compared until it proves to be the current service, and used after
                       // that.
                       if (!isInitialized || hub == nullptr || hub->m_Ads.get() != applovin)
                           return;
                       applovin->Load(AdsEnum::BANNER_BOTTOM, nullptr);
                       applovin->Load(AdsEnum::INTERSTITIAL, nullptr);
                       applovin->Load(AdsEnum::REWARD, nullptr);
                       hub->RaiseInitEvent(std::string(EventList::Service::INIT_AD_DONE));
                   });
    m_Ads = std::move(module);
    Engine::Log("Ads:ApplovinModule");
    // Works on m_Ads, so the new module has to be in place first.
    RegisterBannerClick();
}

void ServicesController::ShowBannerBottom() {
    m_Ads->Show(AdsEnum::BANNER_BOTTOM, nullptr);
}

// The flag means that ads are switched off: true hides the banner, false shows it.
void ServicesController::ActiveNoAds(bool isActive) {
    Init();
    if (isActive)
        m_Ads->Hide(AdsEnum::BANNER_BOTTOM);
    else
        m_Ads->Show(AdsEnum::BANNER_BOTTOM, nullptr);
}

bool ServicesController::IsConfigNoAds() {
    Engine::Log("config:" + Engine::ToJsonText(Config()));
    return Config().IsNoAds;
}

// Dividing by the canvas scale turns the banner's height into canvas units. With a safe-area y of
// 30, a height of 150 and a scale of 1.5 the result is 30 + 100 = 130. The scale must not be 0.
float ServicesController::GetBannerHeight(const Engine::SceneObject& canvasScaler) {
    const float scale = canvasScaler.GetTransform().LocalScale().y;
    const float h = m_Ads->GetBannerHeight();
    Engine::Log("m_Ads.GetBannerHeight() : " + NumberText::FromFloat(h));
    Engine::Log("corvoScale: " + NumberText::FromFloat(scale));
    return GetRuntime().App().SafeArea().y + m_Ads->GetBannerHeight() / scale;
}

bool ServicesController::IsCanShowFullAds() {
    return m_Ads->IsLoaded(AdsEnum::INTERSTITIAL);
}

bool ServicesController::IsCanShowFullAdsWithTime(float timeCondition) {
    // A negative time stands for no ad shown yet, so there is nothing to wait for. With the last
    // ad at 100 and a condition of 30, the answer depends on loading alone from 130 on.
    if (lastFullAdsTime < 0)
        return IsCanShowFullAds();
    if (Now() - lastFullAdsTime >= timeCondition)
        return IsCanShowFullAds();
    return false;
}

void ServicesController::ShowFullAds(std::function<void()> closeCallback,
                                     std::function<void()> canShowCallback,
                                     std::function<void()> cantShowCallback) {
    // Without ads only closeCallback runs; neither of the other two is told anything.
    if (Config().IsNoAds || IsEditor()) {
        SafeInvoke(closeCallback);
        return;
    }
    // The callbacks are captured by copy because the ad ends after this method has returned.
    // closeCallback runs last whether the ad was shown or not, so the game can continue from it.
    m_Ads->Show(AdsEnum::INTERSTITIAL, [handle = GetHandle<ServicesController>(), closeCallback,
                                        canShowCallback, cantShowCallback](const AdsEventArgs& result) {
        ServicesController* hub = handle.Get();
        if (hub != nullptr && result.isSuccess) {
            hub->PushEvent("show_full_ad", 1);
            if (hub->m_KochavaAnalytic != nullptr)
                hub->m_KochavaAnalytic->PushEventFullAd();
            hub->lastFullAdsTime = hub->Now();
            // PushEvent above has already counted this ad, so the test matches at the fiftieth.
            // Equality keeps inter_50 from going out again at 51.
            if (hub->m_EventCount->GetCount("show_full_ad") == 50)
                hub->PushEvent("inter_50", 1);
            SafeInvoke(canShowCallback);
        } else {
            SafeInvoke(cantShowCallback);
        }
        SafeInvoke(closeCallback);
    });
}

// True means that the request was passed to ShowFullAds, not that an ad appeared. closeCallback
// runs on the refused paths too, so callers can always continue from it.
bool ServicesController::ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback,
                                             std::function<void()> canShowCallback) {
    if (Config().IsNoAds) {
        SafeInvoke(closeCallback);
        return false;
    }
    if (lastFullAdsTime < 0 || Now() - lastFullAdsTime >= timeCondition) {
        ShowFullAds(std::move(closeCallback), std::move(canShowCallback), nullptr);
        return true;
    }
    SafeInvoke(closeCallback);
    return false;
}

bool ServicesController::IsRewardLoaded() {
    if (IsEditor())
        return m_IsRewardLoaded;
    Init();
    return m_Ads->IsLoaded(AdsEnum::REWARD);
}

void ServicesController::ShowRewardAds(std::function<void()> closeCallback,
                                       std::function<void()> skipCallback) {
    const ServiceData& serviceData = Pool::Get<ServiceData>();
    // The reward is granted without an ad here, as closeCallback is the path that grants it and
    // skipCallback the one that does not.
    if (IsEditor() || Config().IsNoAds) {
        SafeInvoke(closeCallback);
        return;
    }
    Engine::Log("Show reward ads");
    if (m_Ads->IsLoaded(AdsEnum::REWARD)) {
        m_Ads->Show(AdsEnum::REWARD, [handle = GetHandle<ServicesController>(), closeCallback,
                                      skipCallback](const AdsEventArgs& result) {
            ServicesController* hub = handle.Get();
            if (hub == nullptr || !result.isSuccess) {
                SafeInvoke(skipCallback);
                return;
            }
            // A reward ad restarts the wait between full-screen ads as well, so a timed one does
            // not follow it directly.
            hub->lastFullAdsTime = hub->Now();
            if (hub->m_KochavaAnalytic != nullptr)
                hub->m_KochavaAnalytic->PushEventRewardAd();
            hub->PushEvent("show_reward_ad", 1);
            if (hub->m_EventCount->GetCount("show_reward_ad") == 15)
                hub->PushEvent("reward_15", 1);
            // An ad that was shown but skipped has been counted above, yet earns no reward.
            SafeInvoke(result.isSkip ? skipCallback : closeCallback);
        });
        return;
    }
    if (serviceData.isInterFallbackForReward) {
        // closeCallback goes in as the "shown" callback: passed as the closing one, it would grant
        // the reward even when the ad failed.
        ShowFullAds(nullptr, std::move(closeCallback), std::move(skipCallback));
        return;
    }
    SafeInvoke(skipCallback);
}

// ---- Analytics -------------------------------------------------------------------------------------

void ServicesController::PushEvent(const std::string& eventName, float value, AnalyticParamsRef param) {
    // A map is made only when the caller gave none; otherwise the three counters go into the
    // caller's own map and replace entries of the same names.
    if (!param)
        param = MakeAnalyticParams();
    (*param)["count"] = static_cast<int32_t>(m_EventCount->IncreaseCount(eventName));
    (*param)["Dx"] = static_cast<int32_t>(m_Retention->GetCountDate());
    (*param)["Dy"] = static_cast<int32_t>(m_Retention->GetCountDay());
    for (auto& sink : m_ListAnalytics)
        sink->PushEvent(eventName, value, param);
}

void ServicesController::SetUserProperty(const std::string& name, const std::string& property) {
    for (auto& sink : m_ListAnalytics)
        sink->SetUserProperty(name, property);
}

void ServicesController::PushCachedEvents() {
    for (auto& sink : m_ListAnalytics)
        sink->PushCachedEvents();
}

void ServicesController::SetUpAbTest(const ABTestConfig& abTest, int versionCode) {
    // Copied so that the callback does not depend on how long `abTest` lives.
    const std::string keyName = abTest.KeyName;
    m_ABTest->SetUpTest(abTest, versionCode, m_IsNewInstall,
                        [handle = GetHandle<ServicesController>(), keyName](const std::string& variant) {
                            ServicesController* hub = handle.Get();
                            if (hub == nullptr)
                                return;
                            Engine::Log("AB Test event:" + variant);
                            auto param = MakeAnalyticParams();
                            (*param)["version"] = variant;
                            // The event is named after the test's key and carries the variant, so
                            // each test can be told apart in the analytics.
                            hub->PushEvent(keyName, 1, param);
                            hub->SetUserProperty("AB_Version", variant);
                        });
}

} // namespace Tavo
