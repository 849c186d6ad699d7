// The A/B test module.
#include "Services/Analytics/AnalyticABTestModule.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Runtime.h"
#include "Services/Storage/IDataService.h"
#include "Utils/MathHelper.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace Tavo {

namespace {

// Registers A/B tests, draws a variant for each install and answers which variant applies.
// SetUpTest validates a configuration, keeps it in m_Configs and, for an active test without a
// stored value, draws a variant, stores it and reports its name. GetValue later combines that
// configuration with the stored value, so a test must be set up before its variant can be read.
// The configurations live in memory and are registered again on each run, while the drawn variant
// stays in the data service under the test's key.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

void LogAbError(const std::string& text) {
    Engine::LogError("AB " + text);
}

// Without a current runtime the answer is false, so an invalid test then takes the abort path in
// SetUpTest.
bool IsDevelopmentMode() {
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    return runtime && runtime->App().IsEditor();
}

} // namespace

AnalyticABTestModule::AnalyticABTestModule(IDataService& data) : m_Data(data) {}

// Adds to CheckConfig the one check that needs the module's state, a key that is already
// registered. Both checks run, so the log shows the faults of each.
bool AnalyticABTestModule::Validate(const ABTestConfig& config) const {
    bool valid = CheckConfig(config, LogAbError);
    if (m_Configs.contains(config.KeyName)) {
        LogAbError("Duplicate key name");
        valid = false;
    }
    const std::vector<int32_t>& ratios = config.ListRandomRatio;
    // A zero weight is only logged and leaves the result valid, as long as the weights together
    // are above zero.
    for (size_t i = 0; i < ratios.size(); ++i)
        if (ratios[i] == 0) {
            // A weight list longer than the variant list has no name at that position.
            const std::string name = i < config.ListEventsAB.size() ? config.ListEventsAB[i] : std::string();
            Engine::LogWarning("AB ratio = 0: " + config.KeyName + "," + name + " (warning)");
        }
    return valid;
}

// Needs no module, so a configuration can be checked on its own. It passes each fault to the
// report function and goes on, so one run lists several faults; only a weight sum of zero or less
// ends it early, before the forced variant is checked.
bool AnalyticABTestModule::CheckConfig(const ABTestConfig& config,
                                       const std::function<void(const std::string&)>& report) {
    const std::string& key = config.KeyName;
    bool valid = true;
    auto fault = [&](const std::string& text) {
        report(text);
        valid = false;
    };
    if (IsBlank(key))
        fault("Key name is empty");
    const std::vector<std::string>& names = config.ListEventsAB;
    for (size_t i = 0; i < names.size(); ++i) {
        if (IsBlank(names[i]))
            fault("event name is empty:" + key);
        // Searches only the names before position i, so each repeat is reported once: A, B, A
        // gives one fault, at the third entry.
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
            names.begin() + static_cast<std::ptrdiff_t>(i))
            fault("Duplicate event name:" + key);
    }
    const std::vector<int32_t>& ratios = config.ListRandomRatio;
    if (names.size() != ratios.size())
        fault("Event array and ratio array are not same size:" + key);
    // Summed wide: hostile weights must not overflow. A negative weight has no meaning in a draw.
    int64_t sum = 0;
    for (size_t i = 0; i < ratios.size(); ++i) {
        if (ratios[i] < 0)
            fault("ratio is negative:" + key);
        sum += ratios[i];
    }
    // An empty weight list also sums to 0 and fails here. Weights of -1 and 5 pass this test with
    // 4, but the negative one has already made the result invalid.
    if (sum <= 0) {
        fault("Sum ratio = 0:" + key);
        return false;
    }
    // A forced variant must name one of the variants, or the report and the stored value would
    // point outside the list.
    if (config.IsForceValue &&
        (config.ForceValue < 0 || static_cast<size_t>(config.ForceValue) >= names.size()))
        fault("Force value is out of range:" + key);
    return valid;
}

void AnalyticABTestModule::SetUpTest(const ABTestConfig& config, int32_t versionCode, bool isNewInstall,
                                     ReportCallback report) {
    if (!Validate(config)) {
        // In development mode the faulty test is dropped without being registered, so GetValue
        // answers its caller's default for that key.
        if (IsDevelopmentMode())
            return;
        Engine::Application::ForceAbort("invalid A/B test configuration: " + config.KeyName);
    }

    const std::string& key = config.KeyName;
    // Registered before the activity and install checks, so GetValue can apply DefaultValue or
    // ForceValue even when no variant is drawn.
    m_Configs[key] = config;
    if (!config.IsActive)
        return;
    if (config.ListEventsAB.empty() || (config.IsOnlyNewInstall && !isNewInstall))
        return;
    // A variant drawn once stays for the life of the install, across later versions.
    if (m_Data.HasKey(key))
        return;

    const auto count = static_cast<int32_t>(config.ListEventsAB.size());
    const int index = MathHelper::GetRandomIndexByRatioList(config.ListRandomRatio, count);
    // A forced variant replaces the draw and was range-checked by CheckConfig. The remainder keeps
    // a drawn index inside the name list: with 3 variants, an index of 3 would become 0.
    const int32_t variant = config.IsForceValue ? config.ForceValue : index % count;
    // Storing the variant is what makes the HasKey check above skip the draw and the report on
    // later runs. The version code of the draw goes under a separate key.
    m_Data.SetInt(key, variant);
    m_Data.SetInt(VersionKey(key), versionCode);
    if (report)
        report(config.ListEventsAB[static_cast<size_t>(variant)]);
    Engine::Log("AB Test: " + key);
    Engine::Log("AB Value: " + std::to_string(variant));
}

bool AnalyticABTestModule::IsActive(const std::string& key) const {
    auto it = m_Configs.find(key);
    return it != m_Configs.end() && it->second.IsActive;
}

// Asks storage only, so it says nothing about whether the test is registered or forced.
bool AnalyticABTestModule::HasValue(const std::string& key) const {
    return m_Data.HasKey(key);
}

// The sources are tried in order: the caller's default for an unregistered key, then ForceValue,
// then the stored variant, then the test's DefaultValue. A test need not be active for this.
int32_t AnalyticABTestModule::GetValue(const std::string& key, int32_t defaultValue) const {
    auto it = m_Configs.find(key);
    if (it == m_Configs.end())
        return defaultValue;
    const ABTestConfig& config = it->second;
    if (config.IsForceValue)
        return config.ForceValue;
    const int32_t value = m_Data.GetInt(key, config.DefaultValue);
    // A negative value is passed on as it is, so a negative DefaultValue can stand for no variant.
    // Others wrap into the present list: a stored 5 with 3 variants gives 2.
    if (value < 0)
        return value;
    // A registered test always has variants: an empty list fails the weight checks.
    return value % static_cast<int32_t>(config.ListEventsAB.size());
}

// Returns a copy, so changes the caller makes do not reach the registered test.
std::optional<ABTestConfig> AnalyticABTestModule::GetConfig(const std::string& key) const {
    auto it = m_Configs.find(key);
    if (it == m_Configs.end())
        return std::nullopt;
    return it->second;
}

} // namespace Tavo
