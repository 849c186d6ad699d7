// Turns objects into JSON text and back; the stores use it for their object entries.
#pragma once

#include "Engine/Base/Json.h"
#include "Engine/Base/Logger.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tavo {

// Any type nlohmann can convert (records declared with SPOTLESS_JSON_RECORD, numbers, texts,
// containers of them) can be written and read. Implementations supply the text layer only; the
// conversion between a T and a JSON value is shared here so the two implementations agree.
class IJsonService {
public:
    virtual ~IJsonService() = default;

    // The compact JSON text of `obj`: members in declaration order, enumerations as numbers.
    template <class T> std::string ToJson(const T& obj) const { return WriteJson(Engine::Json(obj)); }

    // Nothing for an empty text, a JSON null, malformed text or a value that does not fit T. A record is
    // read member by member (Engine::FromJsonByMember): a member that does not convert keeps its default
    // and the others are kept. Problems are logged as one warning, naming members but never quoting the
    // text, which may come from the protected store.
    template <class T> std::optional<T> FromJson(std::string_view text) const {
        if (text.empty())
            return std::nullopt;
        std::optional<Engine::Json> value = ReadJson(text);
        if (!value || value->is_null())
            return std::nullopt;
        std::string error;
        std::vector<std::string> skipped;
        std::optional<T> result = Engine::FromJsonByMember<T>(*value, &error, &skipped);
        if (!result)
            Engine::LogWarning("JSON text does not fit the requested type: " + error);
        else if (!skipped.empty())
            Engine::LogWarning("JSON members that do not fit their type keep their defaults: " +
                               JoinPaths(skipped));
        return result;
    }

protected:
    static std::string JoinPaths(const std::vector<std::string>& paths) {
        std::string joined;
        for (const std::string& path : paths)
            joined += (joined.empty() ? "" : ", ") + path;
        return joined;
    }

    virtual std::string WriteJson(const Engine::Json& value) const = 0;
    // Nothing (and a warning) when the text is not JSON.
    virtual std::optional<Engine::Json> ReadJson(std::string_view text) const = 0;
};

} // namespace Tavo
