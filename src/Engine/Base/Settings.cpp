// Settings file reading with environment overrides.
#include "Engine/Base/Settings.h"

#include "Engine/Base/ConfigFile.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Engine {

Settings Settings::Load(const std::filesystem::path& file) {
    std::optional<Engine::Json> json = ParseJson(ConfigFile::ReadText(file));
    if (!json)
        throw SettingsError(file.string() + ": not valid JSON");
    // An array or a number is valid JSON too, but Find descends only through objects, so every
    // field would quietly look absent.
    if (!json->is_object())
        throw SettingsError(file.string() + ": the top level must be an object");
    return Settings(file, std::move(*json));
}

std::string Settings::EnvironmentName(std::string_view path) {
    std::string name = "SPOTLESS_";
    char previous = '.';
    for (char c : path) {
        if (c == '.') {
            name += '_';
        } else if (std::isupper(static_cast<unsigned char>(c)) &&
                   std::islower(static_cast<unsigned char>(previous))) {
            name += '_';
            name += c;
        } else {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        previous = c;
    }
    return name;
}

// Walks down one key at a time: "a.b" looks up "a", then "b" inside it. A missing key or a
// non-object on the way gives null. A stored JSON null gives a real pointer, so it counts as
// present and fails the type checks instead of yielding the default. The pointer leads into m_Json
// and must not outlive it.
const nlohmann::ordered_json* Settings::Find(std::string_view path) const {
    const nlohmann::ordered_json* node = &m_Json;
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string key(
            path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!node->is_object())
            return nullptr;
        auto it = node->find(key);
        if (it == node->end())
            return nullptr;
        node = &*it;
        if (dot == std::string_view::npos)
            return node;
        start = dot + 1;
    }
    return nullptr;
}

// A variable set to empty text still counts as present: String returns it, while the numbers and
// Bool refuse it.
std::optional<std::string> Settings::FromEnvironment(std::string_view path) const {
    const char* value = std::getenv(EnvironmentName(path).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

namespace {

std::string NumberText(double value) {
    char text[32];
    // Ten digits print any int bound in full (2147483647); a longer bound is rounded in the
    // message only, not in the check.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// "a number", "a number from 1 to 600", "a whole number from 0 to 16".
std::string Expected(const char* kind, double min, double max, double unboundedMin, double unboundedMax) {
    std::string text = kind;
    // One tightened bound is enough to name both: 0 to INT_MAX reads "from 0 to 2147483647".
    if (min > unboundedMin || max < unboundedMax)
        text += " from " + NumberText(min) + " to " + NumberText(max);
    return text;
}

} // namespace

std::string Settings::FileName() const {
    return m_File.empty() ? std::string("settings") : m_File.string();
}

void Settings::Fail(std::string_view path, std::string_view expected) const {
    throw SettingsError(FileName() + ": field '" + std::string(path) + "' must be " + std::string(expected) +
                        " (or set " + EnvironmentName(path) + ")");
}

void Settings::FailEnvironment(std::string_view path, const std::string& value,
                               std::string_view expected) const {
    throw SettingsError(EnvironmentName(path) + ": '" + value + "' must be " + std::string(expected) +
                        " (it overrides the field '" + std::string(path) + "' of " + FileName() + ")");
}

bool Settings::Has(std::string_view path) const {
    return FromEnvironment(path) || Find(path) != nullptr;
}

double Settings::Number(std::string_view path, double fallback) const {
    return Number(path, fallback, -DBL_MAX, DBL_MAX);
}

double Settings::Number(std::string_view path, double fallback, double min, double max) const {
    // A refused value has already thrown inside ReadNumber, so the fallback stands in only for an
    // absent field.
    return ReadNumber(path, min, max, false, Expected("a number", min, max, -DBL_MAX, DBL_MAX))
        .value_or(fallback);
}

int Settings::Integer(std::string_view path, int fallback) const {
    return Integer(path, fallback, INT_MIN, INT_MAX);
}

int Settings::Integer(std::string_view path, int fallback, int min, int max) const {
    const auto value =
        ReadNumber(path, min, max, true, Expected("a whole number", min, max, INT_MIN, INT_MAX));
    // In range already, so the cast is defined.
    return value ? static_cast<int>(*value) : fallback;
}

// The environment wins, and a bad variable throws instead of falling through to the file. Nothing
// is returned only when both lack the field.
std::optional<double> Settings::ReadNumber(std::string_view path, double min, double max, bool whole,
                                           const std::string& expected) const {
    // NaN fails every comparison and infinity the bounds: only finite values in range pass.
    auto acceptable = [&](double value) {
        return value >= min && value <= max && (!whole || value == std::floor(value));
    };
    if (auto env = FromEnvironment(path)) {
        char* end = nullptr;
        // strtod reports a range error through errno but never resets it, so an older error must
        // be cleared first.
        errno = 0;
        const double value = std::strtod(env->c_str(), &end);
        // "12s" stops at 's' and fails the *end test. Empty text would pass it, with end at the
        // terminator and a value of 0, hence its own check.
        if (env->empty() || *end != '\0' || errno != 0 || !acceptable(value))
            FailEnvironment(path, *env, expected);
        return value;
    }
    const auto* node = Find(path);
    if (node == nullptr)
        return std::nullopt;
    // The type is tested first because get<double> on a text would throw the JSON library's own
    // exception, not a SettingsError.
    if (!node->is_number() || !acceptable(node->get<double>()))
        Fail(path, expected);
    return node->get<double>();
}

std::optional<long long> Settings::WholeNumber(std::string_view path, long long min, long long max) const {
    const auto lo = static_cast<double>(min), hi = static_cast<double>(max);
    const auto value = ReadNumber(path, lo, hi, true, Expected("a whole number", lo, hi, -DBL_MAX, DBL_MAX));
    if (!value)
        return std::nullopt;
    return static_cast<long long>(*value); // in range already, so the cast is defined
}

bool Settings::Bool(std::string_view path, bool fallback) const {
    if (auto env = FromEnvironment(path)) {
        // Only these exact spellings count: "TRUE" or "yes" throws. The file is stricter still and
        // takes only JSON booleans, not 0 or 1.
        if (*env == "1" || *env == "true")
            return true;
        if (*env == "0" || *env == "false")
            return false;
        FailEnvironment(path, *env, "true or false");
    }
    const auto* node = Find(path);
    if (node == nullptr)
        return fallback;
    if (!node->is_boolean())
        Fail(path, "true or false");
    return node->get<bool>();
}

std::string Settings::String(std::string_view path, const std::string& fallback) const {
    if (auto env = FromEnvironment(path))
        return *env;
    const auto* node = Find(path);
    if (node == nullptr)
        return fallback;
    if (!node->is_string())
        Fail(path, "a text");
    return node->get<std::string>();
}

std::string Settings::Url(std::string_view path, const std::string& fallback) const {
    // The fallback is returned without the checks below, so a caller may pass an empty one.
    if (!Has(path))
        return fallback;
    const std::string url = String(path, fallback);
    auto valid = [&url] {
        const size_t scheme = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
        if (scheme == 0)
            return false;
        for (const char c : url)
            if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
                return false;
        const size_t hostEnd = url.find_first_of("/?#", scheme);
        std::string_view host = std::string_view(url).substr(scheme, hostEnd - scheme);
        host = host.substr(host.find('@') + 1); // user:password@ is not the host
        return !host.empty() && host[0] != ':';
    };
    if (!valid()) {
        constexpr std::string_view EXPECTED = "an http:// or https:// address with a host";
        // String prefers the variable, so when it is set the refused text came from there.
        if (FromEnvironment(path))
            FailEnvironment(path, url, EXPECTED);
        Fail(path, EXPECTED);
    }
    return url;
}

std::string Settings::RequiredString(std::string_view path) const {
    // Checks presence only: an empty text passes, and a wrong type is reported by String.
    if (!Has(path))
        Fail(path, "present, a text");
    return String(path, "");
}

} // namespace Engine
