// Asks an HTTP endpoint for the current time (seconds since 1970 UTC as the whole body) and holds it.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Services/Online/ITimeServer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tavo {

class IJsonService;

// Main thread only. Timed tasks run on the host component; at most one request is in flight.
class TimeServerModule : public ITimeServer {
public:
    // The default endpoint's path; its host comes from the setting "timeServer.url".
    static constexpr const char* DEFAULT_REQUEST_PATH = "/helper/get_time_utc";
    static constexpr const char* DEFAULT_REQUEST_URL = "https://time.spotless.example/helper/get_time_utc";
    static constexpr const char* URL_SETTING = "timeServer.url";

    // The default endpoint: the setting "timeServer.url" of the current runtime, else DEFAULT_REQUEST_URL.
    static std::string RequestUrl();

    // The whole body as a signed 64-bit decimal integer, white space around it allowed.
    static std::optional<std::int64_t> ParseServerSeconds(std::string_view body);
    // The instant the body names (UTC); nothing when it does not parse or lies outside the years 1 to 9999.
    static std::optional<DateTime> ParseServerTime(std::string_view body);

    // Nothing is sent here. `json` may be null: no operation of the module uses it.
    TimeServerModule(Engine::Component& host, IJsonService* json);
    // Stops the module's tasks, which would otherwise outlive it on the host.
    ~TimeServerModule() override;
    TimeServerModule(const TimeServerModule&) = delete;
    TimeServerModule& operator=(const TimeServerModule&) = delete;

    void SetCheckType(TimeCheckType checkType) override { m_TimeCheckType = checkType; }
    void RequestTimeAuto(float delayTime, std::function<void(bool)> callback) override;
    void RequestTimeNow(std::function<void(bool)> callback) override;
    bool IsHaveTimeNow() const override { return m_IsHaveServerResult; }
    DateTime GetTimeNowToLocal() const override;
    DateTime GetTimeNow() const override;
    void SetServerURL(const std::string& url) override;

    const std::string& ServerUrl() const { return serverURL; }
    TimeCheckType CheckType() const { return m_TimeCheckType; }
    bool IsRequestInFlight() const { return m_RequestCorou.IsRunning(); }
    IJsonService* JsonService() const { return m_Json; }

private:
    Engine::Task RequestTimeTask(std::function<void(bool)> callback);
    Engine::Task RequestTimeAutoTask(std::function<void(bool)> callback);
    void RaiseCallbacks(const std::function<void(bool)>& callback, bool result) const;
    double RealtimeNow() const;

    std::string serverURL;
    Engine::Handle<Engine::Component> m_Host;
    bool m_IsHaveServerResult = false;
    DateTime m_NowToLocal;
    DateTime m_Now;
    IJsonService* m_Json = nullptr;
    Engine::TaskHandle m_RequestCorou;
    double m_LastRequestTime = 0;
    float m_TimeDelayRequest = 0;
    TimeCheckType m_TimeCheckType = TimeCheckType::AllOffline;
    std::vector<Engine::TaskHandle> m_PollTasks;
};

} // namespace Tavo
