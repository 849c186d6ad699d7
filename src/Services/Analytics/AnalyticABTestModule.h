// The A/B test service over a data store: checks each test, draws the variant once per install.
#pragma once

#include "Services/Analytics/IAnalyticABTestService.h"

#include <functional>
#include <map>

namespace Tavo {

class IDataService;

class AnalyticABTestModule : public IAnalyticABTestService {
public:
    // `data` is not owned and must outlive the module.
    explicit AnalyticABTestModule(IDataService& data);

    // An invalid configuration logs each of its faults; then, in development mode, the test stays
    // unregistered, and otherwise the application is aborted at once.
    void SetUpTest(const ABTestConfig& config, int32_t versionCode, bool isNewInstall,
                   ReportCallback report) override;
    bool IsActive(const std::string& key) const override;
    bool HasValue(const std::string& key) const override;
    // ForceValue when forced; else the stored value (the test's DefaultValue when none) modulo the
    // number of variants, a negative value unchanged.
    int32_t GetValue(const std::string& key, int32_t defaultValue) const override;
    std::optional<ABTestConfig> GetConfig(const std::string& key) const override;

    // The storage key of the version code a variant was drawn with.
    static std::string VersionKey(const std::string& key) { return "Ver" + key; }
    // The rules one test's configuration must follow on its own (a key, distinct non-blank variant
    // names, one weight of at least 0 per variant and a positive sum, a forced variant in the list);
    // each fault goes to `report`. True when there is none.
    static bool CheckConfig(const ABTestConfig& config,
                            const std::function<void(const std::string&)>& report);

private:
    // Logs every fault of the configuration; true when there is none.
    bool Validate(const ABTestConfig& config) const;

    IDataService& m_Data;
    std::map<std::string, ABTestConfig> m_Configs;
};

} // namespace Tavo
