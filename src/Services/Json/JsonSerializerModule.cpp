// The JSON service on nlohmann directly.
#include "Services/Json/JsonSerializerModule.h"

namespace Tavo {

std::string JsonSerializerModule::WriteJson(const Engine::Json& value) const {
    return value.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
}

std::optional<Engine::Json> JsonSerializerModule::ReadJson(std::string_view text) const {
    std::optional<Engine::Json> value = Engine::ParseJson(text);
    // The parser's message quotes the text it read, which may come from the protected store: not logged.
    if (!value)
        Engine::LogWarning("JSON text is malformed or nests too deeply");
    return value;
}

} // namespace Tavo
