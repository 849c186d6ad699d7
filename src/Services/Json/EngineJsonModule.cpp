// The JSON service on the engine's JSON utility.
#include "Services/Json/EngineJsonModule.h"

namespace Tavo {

std::string EngineJsonModule::WriteJson(const Engine::Json& value) const {
    return Engine::ToJsonText(value);
}

std::optional<Engine::Json> EngineJsonModule::ReadJson(std::string_view text) const {
    std::optional<Engine::Json> value = Engine::ParseJson(text);
    if (!value)
        Engine::LogWarning("JSON text is malformed");
    return value;
}

} // namespace Tavo
