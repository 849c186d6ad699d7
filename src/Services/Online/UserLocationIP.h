// IP location over an HTTP JSON endpoint, with the built-in table of regions and the GDPR test.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Services/Online/CountryInfoIP.h"
#include "Services/Online/IUserLocation.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tavo {

class IJsonService;

// Main thread only. Request tasks run on the host component; overlapping lookups each complete on
// their own, and the last successful one to complete wins.
class UserLocationIP : public IUserLocation {
public:
    static constexpr const char* DEFAULT_REQUEST_INFO_URL = "https://freeipapi.com/api/json";
    static constexpr const char* URL_SETTING = "userLocation.url";
    static constexpr const char* GDPR_REGION = "gdpr";
    // Region name -> (lower-case country code -> lower-case English name), regions in this order.
    static const char* const COUNTRY_REGION_DB;

    // Regions in table order, each with its countries.
    using RegionDatabase = std::vector<std::pair<std::string, std::map<std::string, std::string>>>;

    // The endpoint: the setting "userLocation.url" of the current runtime, else DEFAULT_REQUEST_INFO_URL.
    static std::string RequestInfoUrl();
    // An answer body as a record, read member by member: nothing for an empty body, JSON null, malformed
    // or too deeply nested JSON, or a value that is not an object; a member that is not text keeps "",
    // except a number, which gives its JSON text.
    static std::optional<CountryInfoIP> ParseCountryInfo(std::string_view body);
    // A region table in the form of COUNTRY_REGION_DB; empty when the text is not such a table.
    static RegionDatabase ParseRegionDatabase(std::string_view json);
    // The first region in order that holds the code (any letter case); "" for none or an empty code.
    static std::string RegionOf(const RegionDatabase& database, std::string_view countryCode);

    // Nothing is sent here. `json` may be null: answers are read with the engine's JSON records.
    UserLocationIP(Engine::Component& host, IJsonService* json);
    // Stops the lookups still running, which would otherwise outlive the module on the host.
    ~UserLocationIP() override;
    UserLocationIP(const UserLocationIP&) = delete;
    UserLocationIP& operator=(const UserLocationIP&) = delete;

    void RequestInfo(std::function<void(bool)> callback) override;
    std::string GetAddressInfo() const override { return m_Info.ipAddress; }
    std::string GetCountryName() const override { return m_Info.countryName; }
    std::string GetCountryCode() const override { return m_Info.countryCode; }
    std::string GetRegion() const override { return RegionOf(m_RegionDB, m_Info.countryCode); }
    bool IsRegionGDPR() const override;
    bool IsHasInfo() const override { return m_IsHasInfo; }

    // For tests and tools: where the next lookups go.
    void SetRequestInfoUrl(std::string url) { m_RequestInfoUrl = std::move(url); }
    const std::string& GetRequestInfoUrl() const { return m_RequestInfoUrl; }
    const RegionDatabase& RegionDB() const { return m_RegionDB; }
    IJsonService* JsonService() const { return m_Jsoner; }

private:
    Engine::Task RequestInfoTask(std::function<void(bool)> callback);

    std::string m_RequestInfoUrl;
    Engine::Handle<Engine::Component> m_Host;
    IJsonService* m_Jsoner = nullptr;
    CountryInfoIP m_Info;
    bool m_IsHasInfo = false;
    RegionDatabase m_RegionDB;
    std::vector<Engine::TaskHandle> m_Requests;
};

} // namespace Tavo
