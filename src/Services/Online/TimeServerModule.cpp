// The server-time client: one request at a time, optional polling, three check types.
#include "Services/Online/TimeServerModule.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Net/WaitHttp.h"
#include "Services/Online/ResponseBodyLog.h"

#include <charconv>
#include <fmt/format.h>

namespace Tavo {

namespace {

bool IsBodySpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

std::string TimeServerModule::RequestUrl() {
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent())
        return runtime->GetSettings().String(URL_SETTING, DEFAULT_REQUEST_URL);
    return DEFAULT_REQUEST_URL;
}

std::optional<std::int64_t> TimeServerModule::ParseServerSeconds(std::string_view body) {
    while (!body.empty() && IsBodySpace(body.front()))
        body.remove_prefix(1);
    while (!body.empty() && IsBodySpace(body.back()))
        body.remove_suffix(1);
    // from_chars takes a minus sign but no plus sign; the sign must be followed by a digit.
    std::string_view digits = body;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return std::nullopt;
    const std::string_view number = body.front() == '+' ? digits : body;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

std::optional<DateTime> TimeServerModule::ParseServerTime(std::string_view body) {
    const std::optional<std::int64_t> seconds = ParseServerSeconds(body);
    if (!seconds)
        return std::nullopt;
    return DateTime::FromUnixSeconds(*seconds);
}

TimeServerModule::TimeServerModule(Engine::Component& host, IJsonService* json)
    : serverURL(RequestUrl()), m_Host(host.GetHandle()), m_Json(json) {}

TimeServerModule::~TimeServerModule() {
    m_RequestCorou.Stop();
    for (Engine::TaskHandle& poll : m_PollTasks)
        poll.Stop();
}

double TimeServerModule::RealtimeNow() const {
    if (Engine::Component* host = m_Host.Get())
        return host->GetRuntime().GetTime().RealtimeSinceStartup();
    return 0;
}

void TimeServerModule::RequestTimeAuto(float delayTime, std::function<void(bool)> callback) {
    m_TimeDelayRequest = delayTime;
    Engine::Component* host = m_Host.Get();
    if (host == nullptr)
        return;
    // Forget polls that have ended so the list does not grow with every call.
    std::erase_if(m_PollTasks, [](const Engine::TaskHandle& poll) { return !poll.IsRunning(); });
    m_PollTasks.push_back(host->StartTask(RequestTimeAutoTask(std::move(callback))));
}

void TimeServerModule::RequestTimeNow(std::function<void(bool)> callback) {
    // A task that its host stopped (destroyed or deactivated) counts as ended, so it cannot block
    // every later request.
    if (m_RequestCorou.IsRunning())
        return;
    m_LastRequestTime = RealtimeNow();
    m_IsHaveServerResult = false;
    if (m_TimeCheckType == TimeCheckType::AllOffline) {
        RaiseCallbacks(callback, true);
        return;
    }
    Engine::Component* host = m_Host.Get();
    if (host == nullptr) {
        Engine::Log("Error get time server: no host component");
        RaiseCallbacks(callback, false);
        return;
    }
    m_RequestCorou = host->StartTask(RequestTimeTask(std::move(callback)));
}

Engine::Task TimeServerModule::RequestTimeTask(std::function<void(bool)> callback) {
    Engine::Runtime& runtime = m_Host.Get()->GetRuntime();
    // The engine's client applies its connect and total timeouts, so a silent server ends the request
    // as a failure instead of holding it (and every later poll) for ever.
    std::shared_ptr<Engine::HttpRequest> request = runtime.Http().Get(serverURL);
    const double started = runtime.GetTime().GameTime();
    // A named awaiter: g++ 12 destroys a braced temporary awaiter twice at the end of the coroutine.
    Engine::WaitHttp wait{request};
    const Engine::HttpResult response = co_await wait;
    Engine::Log(fmt::format("time run:{}", runtime.GetTime().GameTime() - started));

    bool result = false;
    if (!response.Ok()) {
        Engine::Log("Error get time server: " + response.error);
    } else {
        Engine::Log("TimeServer: " + ResponseBodyLog::Text(response.body));
        if (const std::optional<DateTime> now = ParseServerTime(response.body)) {
            m_NowToLocal = now->ToLocalTime();
            m_Now = m_NowToLocal.ToUniversalTime();
            Engine::Log("Time Server now:" + m_Now.ToString());
            Engine::Log("Time Server to Local now:" + m_NowToLocal.ToString());
            m_IsHaveServerResult = true;
            result = true;
        } else {
            Engine::Log("error to long");
        }
    }
    RaiseCallbacks(callback, result);
    // The handle clears itself: the task ends here.
}

Engine::Task TimeServerModule::RequestTimeAutoTask(std::function<void(bool)> callback) {
    co_await Engine::NextFrame{};
    while (true) {
        if (m_LastRequestTime == 0 || RealtimeNow() - m_LastRequestTime >= m_TimeDelayRequest)
            RequestTimeNow(callback);
        co_await Engine::NextFrame{};
    }
}

void TimeServerModule::RaiseCallbacks(const std::function<void(bool)>& callback, bool result) const {
    if (callback)
        callback(result || m_TimeCheckType != TimeCheckType::AllOnline);
}

DateTime TimeServerModule::GetTimeNowToLocal() const {
    return m_IsHaveServerResult ? m_NowToLocal : DateTime::Now();
}

DateTime TimeServerModule::GetTimeNow() const {
    return m_IsHaveServerResult ? m_Now : DateTime::Now();
}

void TimeServerModule::SetServerURL(const std::string& url) {
    serverURL = url;
    Engine::Log("Set server url: " + url);
}

} // namespace Tavo
