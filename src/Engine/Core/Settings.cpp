// Settings file reading with environment overrides.
#include "Engine/Core/Settings.h"

#include "Engine/Core/ConfigFile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace Engine {

// Reads typed values by dotted path from a JSON file, with environment variables taking
// precedence. Load throws SettingsError unless the text parses to a JSON object. The typed getters
// ask FromEnvironment first, then Find, and use the caller's fallback only when both have nothing.
// A value that is present but has the wrong type ends in Fail instead of the fallback.
Settings Settings::Load(const std::filesystem::path& file) {
    std::optional<Engine::Json> json = ParseJson(ConfigFile::ReadText(file));
    if (!json)
        throw SettingsError(file.string() + ": not valid JSON");
    if (!json->is_object())
        throw SettingsError(file.string() + ": the top level must be an object");
    return Settings(file, std::move(*json));
}

std::string Settings::EnvironmentName(std::string_view path) {
    std::string name = "SPOTLESS_";
    // Not a small letter, so a capital at the start gets no second underscore after the prefix.
    char previous = '.';
    for (char c : path) {
        if (c == '.') {
            name += '_';
        } else if (std::isupper(static_cast<unsigned char>(c)) && std::islower(static_cast<unsigned char>(previous))) {
            name += '_';
            name += c;
        } else {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        previous = c;
    }
    return name;
}

// Goes down one object per key: "window.size" finds "window", then looks up "size" inside it. The
// result points into m_Json and is null when a key is absent.
const nlohmann::ordered_json* Settings::Find(std::string_view path) const {
    const nlohmann::ordered_json* node = &m_Json;
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string key(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        // A path that runs through a plain value counts as absent, so the getters use their
        // fallback.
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

std::optional<std::string> Settings::FromEnvironment(std::string_view path) const {
    const char* value = std::getenv(EnvironmentName(path).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

// Does not return, so callers need no exit of their own after it.
void Settings::Fail(std::string_view path, std::string_view expected) const {
    std::string where = m_File.empty() ? std::string("settings") : m_File.string();
    throw SettingsError(where + ": field '" + std::string(path) + "' must be " + std::string(expected) +
                        " (or set " + EnvironmentName(path) + ")");
}

bool Settings::Has(std::string_view path) const { return FromEnvironment(path) || Find(path) != nullptr; }

double Settings::Number(std::string_view path, double fallback) const {
    if (auto env = FromEnvironment(path)) {
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it, so an old value would look
        // like a failure.
        errno = 0;
        double value = std::strtod(env->c_str(), &end);
        // Empty text needs its own test, since `end` then already points at the terminator. "12px"
        // is refused because `end` stops at the p.
        if (env->empty() || *end != '\0' || errno != 0)
            Fail(path, "a number");
        return value;
    }
    const auto* node = Find(path);
    if (node == nullptr)
        return fallback;
    // An explicit null in the file is present but not a number, so it fails too.
    if (!node->is_number())
        Fail(path, "a number");
    return node->get<double>();
}

int Settings::Integer(std::string_view path, int fallback) const {
    const double value = Number(path, fallback);
    // 2.5 is cut to 2 and no longer matches, so it is refused; 3.0 passes as 3.
    if (value != static_cast<double>(static_cast<int>(value)))
        Fail(path, "a whole number");
    return static_cast<int>(value);
}

bool Settings::Bool(std::string_view path, bool fallback) const {
    if (auto env = FromEnvironment(path)) {
        // Only these exact spellings count; "TRUE" is refused.
        if (*env == "1" || *env == "true")
            return true;
        if (*env == "0" || *env == "false")
            return false;
        Fail(path, "true or false");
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

std::string Settings::RequiredString(std::string_view path) const {
    // Checked first, so the fallback passed to String below is not used for an absent field.
    if (!Has(path))
        Fail(path, "present, a text");
    return String(path, "");
}

} // namespace Engine
