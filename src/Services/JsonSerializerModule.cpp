// The JSON service on nlohmann directly.
#include "Services/JsonSerializerModule.h"

#include <fmt/format.h>

namespace Tavo {

std::string JsonSerializerModule::WriteJson(const Engine::Json& value) const {
    return value.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
}

std::optional<Engine::Json> JsonSerializerModule::ReadJson(std::string_view text) const {
    try {
        return Engine::Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's message quotes the text it read; only the position is logged.
        Engine::LogWarning(fmt::format("JSON text is malformed (at byte {})", e.byte));
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        Engine::LogWarning("JSON text is malformed");
        return std::nullopt;
    }
}

} // namespace Tavo
