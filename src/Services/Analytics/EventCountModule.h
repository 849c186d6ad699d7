// A persistent counter per analytics event name, in the plain store.
#pragma once

#include "Services/Storage/IDataService.h"

#include <string>
#include <string_view>

namespace Tavo {

class EventCountModule {
public:
    static constexpr const char* COUNT_PREFIX = "EventCount.";

    // `data` is the plain store; not owned.
    explicit EventCountModule(IDataService& data) : m_Data(data) {}

    // "EventCount." followed by the event name.
    std::string GetSaveKey(std::string_view eventID) const;
    // The stored counter, 0 when absent.
    int GetCount(std::string_view eventID) const;
    // Stores counter + 1 and returns it.
    int IncreaseCount(std::string_view eventID);
    void ResetCount(std::string_view eventID);

private:
    IDataService& m_Data;
};

} // namespace Tavo
