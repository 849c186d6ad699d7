// Settings from assets/config/settings.json, each overridable from the environment:
// the field "http.connectTimeoutSeconds" is overridden by SPOTLESS_HTTP_CONNECT_TIMEOUT_SECONDS.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine {

// A field of a settings or configuration file is missing or of the wrong type; the message names both.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    Settings() = default;
    Settings(std::filesystem::path file, nlohmann::ordered_json json)
        : m_File(std::move(file)), m_Json(std::move(json)) {}

    // Reads and parses the file; throws SettingsError naming the file when it is missing or malformed.
    static Settings Load(const std::filesystem::path& file);

    // A dotted path ("http.connectTimeoutSeconds"). Absent: the default. Present with the wrong type
    // (in the file or the environment): SettingsError naming the file, the field and what was expected.
    double Number(std::string_view path, double fallback) const;
    int Integer(std::string_view path, int fallback) const;
    // As above, and the value must lie in [min, max]: the message names the range. A value from the
    // environment that is refused is blamed on the variable, not on the file.
    double Number(std::string_view path, double fallback, double min, double max) const;
    int Integer(std::string_view path, int fallback, int min, int max) const;
    // A whole number in [min, max] wider than an int (seeds, Unix times); nothing when absent.
    std::optional<long long> WholeNumber(std::string_view path, long long min, long long max) const;
    bool Bool(std::string_view path, bool fallback) const;
    std::string String(std::string_view path, const std::string& fallback) const;
    // As String, and when present an http:// or https:// address with a host, without spaces or control
    // characters (a file:, gopher: or empty address is refused).
    std::string Url(std::string_view path, const std::string& fallback) const;
    // As String, but absent is an error too.
    std::string RequiredString(std::string_view path) const;
    bool Has(std::string_view path) const;

    // "http.connectTimeoutSeconds" -> "SPOTLESS_HTTP_CONNECT_TIMEOUT_SECONDS".
    static std::string EnvironmentName(std::string_view path);

    const std::filesystem::path& File() const { return m_File; }
    const nlohmann::ordered_json& Json() const { return m_Json; }

private:
    const nlohmann::ordered_json* Find(std::string_view path) const;
    std::optional<std::string> FromEnvironment(std::string_view path) const;
    std::optional<double> ReadNumber(std::string_view path, double min, double max, bool whole,
                                     const std::string& expected) const;
    std::string FileName() const;
    [[noreturn]] void Fail(std::string_view path, std::string_view expected) const;
    [[noreturn]] void FailEnvironment(std::string_view path, const std::string& value,
                                      std::string_view expected) const;

    std::filesystem::path m_File;
    nlohmann::ordered_json m_Json = nlohmann::ordered_json::object();
};

} // namespace Engine
