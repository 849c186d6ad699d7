// Turns objects into JSON text and back; the stores use it for their object entries.
#pragma once

#include "Engine/Core/Json.h"
#include "Engine/Core/Logger.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace Tavo {

// Any type nlohmann can convert (records declared with SPOTLESS_JSON_RECORD, numbers, texts,
// containers of them) can be written and read. Implementations supply the text layer only; the
// conversion between a T and a JSON value is shared here so the two implementations agree.
class IJsonService {
public:
    virtual ~IJsonService() = default;

    // The compact JSON text of `obj`: members in declaration order, enumerations as numbers.
    template <class T> std::string ToJson(const T& obj) const { return WriteJson(Engine::Json(obj)); }

    // Nothing for an empty text, a JSON null, malformed text or a value that does not fit T (the last
    // two are logged as warnings, without the text, which may come from the protected store). A
    // number out of its member's range reads as the member's default, with a warning.
    template <class T> std::optional<T> FromJson(std::string_view text) const {
        if (text.empty())
            return std::nullopt;
        std::optional<Engine::Json> value = ReadJson(text);
        if (!value || value->is_null())
            return std::nullopt;
        try {
            const Engine::JsonLenientNumbers lenient;
            return value->template get<T>();
        } catch (const std::exception& e) {
            Engine::LogWarning(std::string("JSON text does not fit the requested type: ") + e.what());
            return std::nullopt;
        }
    }

protected:
    virtual std::string WriteJson(const Engine::Json& value) const = 0;
    // Nothing (and a warning) when the text is not JSON.
    virtual std::optional<Engine::Json> ReadJson(std::string_view text) const = 0;
};

} // namespace Tavo
