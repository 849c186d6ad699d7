// Fuzz target: the settings file with an environment override, read as start-up reads it. Reading
// never crashes; a refusal is a SettingsError; whatever is accepted lies in the allowed ranges.
// Input: a first byte, then the override's value up to the first line break, then the file. A first
// byte below 0x80 means no override; otherwise it picks the overridden field.
#include "Engine/Base/Logger.h"
#include "Engine/Base/Settings.h"
#include "Engine/Host/HostSettings.h"
#include "Engine/Net/HttpClient.h"
#include "FuzzInput.h"
#include "Services/Storage/SecureStoreSecrets.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

const char* const FIELDS[] = {"http.connectTimeoutSeconds",
                              "http.totalTimeoutSeconds",
                              "http.maxBodyBytes",
                              "window.width",
                              "window.frameCap",
                              "window.msaaSamples",
                              "app.dpi",
                              "window.context",
                              "secureStore.salt"};
constexpr size_t FIELD_COUNT = sizeof(FIELDS) / sizeof(FIELDS[0]);

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Logger::Instance().SetEnabled(false);
    if (size == 0)
        return 0;
    std::string_view rest = FuzzInput::Text(data + 1, size - 1);
    std::string variable;
    if (data[0] >= 0x80) {
        const size_t end = rest.find('\n');
        const std::string value(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (value.find('\0') == std::string::npos) {
            variable = Engine::Settings::EnvironmentName(FIELDS[data[0] % FIELD_COUNT]);
            ::setenv(variable.c_str(), value.c_str(), 1);
        }
    }
    try {
        const Engine::Settings settings = Engine::Settings::Load(FuzzInput::WriteFile(rest, "settings.json"));
        const Engine::HostSettings host = Engine::HostSettings::Read(settings);
        const Engine::HttpOptions http = Engine::HttpOptions::FromSettings(settings);
        Tavo::SecureStoreSecrets::FromSettings(settings);
        Check(host.window.width >= 64 && host.window.width <= 8192 && host.window.height >= 64 &&
              host.window.height <= 8192);
        Check(host.window.frameCap >= 1 && host.window.frameCap <= 240);
        Check(host.window.msaaSamples >= 0 && host.window.msaaSamples <= 16);
        Check(std::isfinite(host.dpi) && host.dpi >= 50 && host.dpi <= 1000);
        Check(http.connectTimeoutSeconds >= 1 && http.connectTimeoutSeconds <= 600);
        Check(http.totalTimeoutSeconds >= 1 && http.totalTimeoutSeconds <= 600);
        Check(http.maxBodyBytes >= 1024 && http.maxBodyBytes <= 1024u * 1024 * 1024);
    } catch (const Engine::SettingsError&) {
    }
    if (!variable.empty())
        ::unsetenv(variable.c_str());
    return 0;
}
