// The A/B test service: checks and registers tests, draws this install's variant once, answers it.
#pragma once

#include "Services/Analytics/ABTestConfig.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tavo {

class IAnalyticABTestService {
public:
    // Called with the name of the variant drawn for this install.
    using ReportCallback = std::function<void(const std::string&)>;

    virtual ~IAnalyticABTestService() = default;

    // Checks the configuration, registers the test and, when due, draws and stores its variant.
    virtual void SetUpTest(const ABTestConfig& config, int32_t versionCode, bool isNewInstall,
                           ReportCallback report) = 0;
    // The test is registered and active.
    virtual bool IsActive(const std::string& key) const = 0;
    // A value is stored under the key, whether or not the test is registered.
    virtual bool HasValue(const std::string& key) const = 0;
    // The install's variant of a registered test; `defaultValue` for an unregistered key.
    virtual int32_t GetValue(const std::string& key, int32_t defaultValue) const = 0;
    // The registered configuration, or none.
    virtual std::optional<ABTestConfig> GetConfig(const std::string& key) const = 0;
};

} // namespace Tavo
