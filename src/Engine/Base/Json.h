// JSON records on nlohmann::ordered_json.
//
// A record lists its members once and gets to_json/from_json from that list:
//
//     struct Game {
//         int level = 1;
//         std::string name = "x";
//         std::vector<Item> items;
//     };
//     SPOTLESS_JSON_RECORD(Game, level, name, items)   // after the struct, in the struct's namespace
//
// or, inside the struct (e.g. for private members), SPOTLESS_JSON_RECORD_FRIEND(Game, level, name, items).
//
// Writing: an object with the listed members, in the order listed (list them in declaration order),
// each once, keyed by the member's name. A float member is written in its shortest decimal form
// (0.1f gives 0.1, not 0.10000000149011612). Enumerations are written as numbers (nlohmann's default).
// Reading: a member missing from the object keeps the value of a default-constructed record; members
// the record does not list are ignored; a value that is not an object, or a member whose value has
// the wrong type (a text for an int, null for a number, ...), throws Engine::JsonError naming the
// member's path ("items.count: type must be number, but is string"). nlohmann's usual conversions
// apply otherwise (a 1.5 read into an int gives 1, true read into an int gives 1), except that an
// integer outside its member's range is an error, never cut to fit.
//
// Reading member by member (FromJsonByMember / FromJsonTextByMember), for stored records and answers
// from outside, where one odd member must not cost the others: a member whose value converts cleanly
// to its type is converted (a text holding a number for a number, 0 or 1 for a bool, a number for a
// text), one that does not (null, out of range, a fraction for an integer, the wrong kind) keeps the
// default record's value and its path is reported; the other members keep what they read. Nested
// records are read the same way; containers are read whole, as above, or keep their default.
// The generated functions are templates over the JSON type, so records work with ordered_json and
// nlohmann::json alike, and nest: records inside records, std::vector / std::map / std::optional of
// records (nlohmann's container support does the rest).
//
// ToJsonText / FromJsonText / ParseJson never throw (except std::bad_alloc): errors come back as
// nullopt and a message.
#pragma once

#include "Engine/Base/NumberChars.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

using Json = nlohmann::ordered_json;

// A record could not be read from JSON: `Path()` names the member ("outer.inner", empty for the
// record itself), `Message()` says what was wrong; what() gives "path: message".
class JsonError : public std::runtime_error {
public:
    JsonError(std::string path, std::string message)
        : std::runtime_error(path.empty() ? message : path + ": " + message), m_Path(std::move(path)),
          m_Message(std::move(message)) {}
    const std::string& Path() const { return m_Path; }
    const std::string& Message() const { return m_Message; }

private:
    std::string m_Path;
    std::string m_Message;
};

namespace JsonDetail {

// A float as the double whose shortest decimal form equals the float's, so 0.1f is written as 0.1
// and reads back as exactly 0.1f.
inline double FloatToJsonDouble(float value) {
    return ParseDouble(ShortestChars(value)).value_or(static_cast<double>(value));
}

template <class BasicJsonType> void RequireObject(const BasicJsonType& j) {
    if (!j.is_object())
        throw JsonError({}, std::string("type must be object, but is ") + j.type_name());
}

template <class BasicJsonType, class T> void WriteMember(BasicJsonType& j, const char* name, const T& value) {
    if constexpr (std::is_same_v<T, float>)
        j[name] = FloatToJsonDouble(value);
    else
        j[name] = value;
}

// A JSON number read into a number member must fit it: out of range, a conversion is undefined (a
// double into an int or a float) or silently cuts the value (a 64-bit integer into 32 bits).
template <class T, class BasicJsonType> bool FitsNumber(const BasicJsonType& j) {
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number_float())
            return true;
        const double v = j.template get<double>();
        return v >= static_cast<double>(Limits::lowest()) && v <= static_cast<double>(Limits::max());
    } else {
        if (j.is_number_unsigned())
            return std::in_range<T>(j.template get<std::uint64_t>());
        if (j.is_number_integer())
            return std::in_range<T>(j.template get<std::int64_t>());
        // The bounds are powers of two, exact as doubles; NaN fails both comparisons.
        const double v = j.template get<double>();
        return v > (Limits::is_signed ? -std::ldexp(1.0, Limits::digits) - 1 : -1.0) &&
               v < std::ldexp(1.0, Limits::digits);
    }
}

template <class T> constexpr bool IS_NUMBER = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
template <class T> constexpr bool IS_NUMBER_LIST = false;
template <class E, class A> constexpr bool IS_NUMBER_LIST<std::vector<E, A>> = IS_NUMBER<E>;

template <class T, class BasicJsonType> bool NumbersFit(const BasicJsonType& j) {
    if constexpr (std::is_enum_v<T>) { // written as numbers, read through the underlying type
        return NumbersFit<std::underlying_type_t<T>>(j);
    } else if constexpr (IS_NUMBER<T>) {
        return !j.is_number() || FitsNumber<T>(j);
    } else if constexpr (IS_NUMBER_LIST<T>) {
        if (j.is_array())
            for (const auto& element : j)
                if (element.is_number() && !FitsNumber<typename T::value_type>(element))
                    return false;
        return true;
    } else {
        return true;
    }
}

template <class BasicJsonType, class T>
void ReadMember(const BasicJsonType& j, const char* name, T& out, const T& defaultValue) {
    auto it = j.find(name);
    if (it == j.end()) {
        out = defaultValue;
        return;
    }
    if (!NumbersFit<T>(*it))
        throw JsonError(name, "number out of range");
    try {
        it->get_to(out);
    } catch (const JsonError& e) {
        throw JsonError(e.Path().empty() ? std::string(name) : std::string(name) + "." + e.Path(),
                        e.Message());
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(name, e.what());
    }
}

template <class T> using IsJson = std::enable_if_t<nlohmann::detail::is_basic_json<T>::value, int>;

// ---- Member-by-member reading ----

// The paths of the members a member-by-member read left at their defaults.
struct MemberSkips {
    std::string prefix; // of the record being read: "" or "outer."
    std::vector<std::string> paths;
};

template <class T, class BasicJsonType>
concept ReadableByMember = requires(const BasicJsonType& j, T& v, MemberSkips& skips) {
    spotless_json_read_members(j, v, skips);
};

template <class T> bool NumberFromText(const std::string& text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        std::optional<T> value;
        if constexpr (std::is_same_v<T, float>)
            value = ParseFloat(text);
        else
            value = ParseDouble(text);
        if (value)
            out = *value;
        return value.has_value();
    } else {
        const char* end = text.data() + text.size();
        auto [stop, ec] = std::from_chars(text.data(), end, out);
        return ec == std::errc() && stop == end;
    }
}

// An integral number: integers in range, a float without fraction in range, a text holding one.
template <class T, class BasicJsonType> bool IntegerFrom(const BasicJsonType& value, T& out) {
    if (value.is_number()) {
        // A fraction is no integer; NaN fails the test too. FitsNumber takes care of the range.
        if (value.is_number_float() &&
            std::trunc(value.template get<double>()) != value.template get<double>())
            return false;
        if (!FitsNumber<T>(value))
            return false;
        out = value.template get<T>();
        return true;
    }
    return value.is_string() && NumberFromText(value.template get<std::string>(), out);
}

template <class T, class BasicJsonType> bool FloatingFrom(const BasicJsonType& value, T& out) {
    double d = 0;
    if (value.is_number())
        d = value.template get<double>();
    else if (!value.is_string() || !NumberFromText(value.template get<std::string>(), d))
        return false;
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(d);
    return true;
}

// Converts a member's value if it converts cleanly to T; false (out untouched) otherwise.
template <class T, class BasicJsonType> bool ConvertMember(const BasicJsonType& value, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (value.is_boolean()) {
            out = value.template get<bool>();
            return true;
        }
        int number = 0;
        if (value.is_string() || !IntegerFrom(value, number) || (number != 0 && number != 1))
            return false;
        out = number == 1;
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!IntegerFrom(value, raw))
            return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return IntegerFrom(value, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        return FloatingFrom(value, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (value.is_string())
            out = value.template get<std::string>();
        else if (value.is_number())
            out = value.dump();
        else
            return false;
        return true;
    } else {
        try {
            T read{};
            value.get_to(read);
            out = std::move(read);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
}

template <class BasicJsonType, class T>
void ReadMemberByMember(const BasicJsonType& j, const char* name, T& out, const T& defaultValue,
                        MemberSkips& skips) {
    auto it = j.find(name);
    if (it == j.end()) {
        out = defaultValue;
        return;
    }
    if constexpr (ReadableByMember<T, BasicJsonType>) {
        if (it->is_object()) {
            const std::string outer = skips.prefix;
            skips.prefix += std::string(name) + ".";
            spotless_json_read_members(*it, out, skips);
            skips.prefix = outer;
            return;
        }
    }
    if (!ConvertMember(*it, out)) {
        out = defaultValue;
        skips.paths.push_back(skips.prefix + name);
    }
}

} // namespace JsonDetail

// Arrays and objects nested deeper than this are refused: every reader of outside or stored text goes
// through ParseJson, and nlohmann copies and compares values recursively, so a deep value could exhaust
// the stack long after it was read.
inline constexpr int MAX_JSON_DEPTH = 64;

// Parses JSON text. nullopt with a message in *error on malformed text (comments are not allowed) or on
// nesting deeper than MAX_JSON_DEPTH.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// The compact JSON text of a value (no indentation unless `indent` >= 0). Invalid UTF-8 in a text
// is replaced with U+FFFD instead of failing.
template <class T> std::string ToJsonText(const T& value, int indent = -1) {
    Json j = value;
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Reads a T from JSON text. nullopt with a message in *error on malformed text or a value that does
// not fit T (see the record rules above).
template <class T> std::optional<T> FromJsonText(std::string_view text, std::string* error = nullptr) {
    std::optional<Json> j = ParseJson(text, error);
    if (!j)
        return std::nullopt;
    try {
        return j->template get<T>();
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

// Reads a T member by member (see the rules above). A record needs an object, or nothing comes back
// (with a message in *error); other types are read whole. `skipped` gets the paths of the members
// left at their defaults.
template <class T>
std::optional<T> FromJsonByMember(const Json& j, std::string* error = nullptr,
                                  std::vector<std::string>* skipped = nullptr) {
    try {
        if constexpr (JsonDetail::ReadableByMember<T, Json>) {
            JsonDetail::RequireObject(j);
            T value{};
            JsonDetail::MemberSkips skips;
            spotless_json_read_members(j, value, skips);
            if (skipped)
                *skipped = std::move(skips.paths);
            return value;
        } else {
            return j.template get<T>();
        }
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

template <class T>
std::optional<T> FromJsonTextByMember(std::string_view text, std::string* error = nullptr,
                                      std::vector<std::string>* skipped = nullptr) {
    std::optional<Json> j = ParseJson(text, error);
    if (!j)
        return std::nullopt;
    return FromJsonByMember<T>(*j, error, skipped);
}

} // namespace Engine

#define SPOTLESS_JSON_DETAIL_TO(member)                                                                      \
    ::Engine::JsonDetail::WriteMember(spotless_json_j, #member, spotless_json_v.member);
#define SPOTLESS_JSON_DETAIL_FROM(member)                                                                    \
    ::Engine::JsonDetail::ReadMember(spotless_json_j, #member, spotless_json_v.member,                       \
                                     spotless_json_def.member);
#define SPOTLESS_JSON_DETAIL_BY_MEMBER(member)                                                               \
    ::Engine::JsonDetail::ReadMemberByMember(spotless_json_j, #member, spotless_json_v.member,               \
                                             spotless_json_def.member, spotless_json_skips);

#define SPOTLESS_JSON_DETAIL_FUNCTIONS(prefix, Type, ...)                                                    \
    template <class BasicJsonType, ::Engine::JsonDetail::IsJson<BasicJsonType> = 0>                          \
    prefix void to_json(BasicJsonType& spotless_json_j, const Type& spotless_json_v) {                       \
        spotless_json_j = BasicJsonType::object();                                                           \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(SPOTLESS_JSON_DETAIL_TO, __VA_ARGS__))                      \
    }                                                                                                        \
    template <class BasicJsonType, ::Engine::JsonDetail::IsJson<BasicJsonType> = 0>                          \
    prefix void from_json(const BasicJsonType& spotless_json_j, Type& spotless_json_v) {                     \
        ::Engine::JsonDetail::RequireObject(spotless_json_j);                                                \
        const Type spotless_json_def{};                                                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(SPOTLESS_JSON_DETAIL_FROM, __VA_ARGS__))                    \
    }                                                                                                        \
    template <class BasicJsonType, ::Engine::JsonDetail::IsJson<BasicJsonType> = 0>                          \
    prefix void spotless_json_read_members(const BasicJsonType& spotless_json_j, Type& spotless_json_v,      \
                                           ::Engine::JsonDetail::MemberSkips& spotless_json_skips) {         \
        const Type spotless_json_def{};                                                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(SPOTLESS_JSON_DETAIL_BY_MEMBER, __VA_ARGS__))               \
    }

// At namespace scope after the struct (same namespace as the struct, so lookup finds the functions).
#define SPOTLESS_JSON_RECORD(Type, ...) SPOTLESS_JSON_DETAIL_FUNCTIONS(inline, Type, __VA_ARGS__)
// Inside the struct; may list private members.
#define SPOTLESS_JSON_RECORD_FRIEND(Type, ...) SPOTLESS_JSON_DETAIL_FUNCTIONS(friend, Type, __VA_ARGS__)
