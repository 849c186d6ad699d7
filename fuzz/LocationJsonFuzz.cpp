// Fuzz target: the IP-location answer. Reading never crashes; a record read back from its own JSON
// is the same record; its region is one of the table's or "".
#include "Services/Online/UserLocationIP.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Tavo::UserLocationIP;
    static const UserLocationIP::RegionDatabase s_Database =
        UserLocationIP::ParseRegionDatabase(UserLocationIP::COUNTRY_REGION_DB);
    if (s_Database.empty())
        __builtin_trap();

    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto info = UserLocationIP::ParseCountryInfo(body);
    if (!info)
        return 0;
    const auto again = UserLocationIP::ParseCountryInfo(Engine::ToJsonText(*info));
    if (!again || !(*again == *info))
        __builtin_trap();
    const std::string region = UserLocationIP::RegionOf(s_Database, info->countryCode);
    if (region.empty())
        return 0;
    for (const auto& [name, countries] : s_Database)
        if (name == region)
            return 0;
    __builtin_trap();
}
