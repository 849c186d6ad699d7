// The logging analytics sink.
#include "Services/Analytics/AnalyticEventMock.h"

#include "Engine/Base/Logger.h"

namespace Tavo {

namespace {

// A text as itself (no quotes); any other value as its JSON text.
std::string ValueText(const AnalyticParams& value) {
    if (value.is_string())
        return value.get<std::string>();
    return value.dump(-1, ' ', false, AnalyticParams::error_handler_t::replace);
}

} // namespace

void AnalyticEventMock::PushEvent(const std::string& eventName, float, AnalyticParamsRef param) {
    Engine::Log("AnalyticMockEvent: " + eventName);
    if (!param || !param->is_object())
        return;
    for (auto it = param->begin(); it != param->end(); ++it) {
        Engine::Log("Param key: " + it.key());
        Engine::Log("Param value: " + ValueText(it.value()));
    }
}

void AnalyticEventMock::SetUserProperty(const std::string& name, const std::string& property) {
    Engine::Log("AnalyticMock SetUserProperty: " + name + "; " + property);
}

} // namespace Tavo
