// Per-event counters.
#include "Services/Analytics/EventCountModule.h"

#include <limits>

namespace Tavo {

std::string EventCountModule::GetSaveKey(std::string_view eventID) const {
    return COUNT_PREFIX + std::string(eventID);
}

int EventCountModule::GetCount(std::string_view eventID) const {
    return m_Data.GetInt(GetSaveKey(eventID), 0);
}

int EventCountModule::IncreaseCount(std::string_view eventID) {
    const int count = GetCount(eventID);
    // Held at the largest value rather than overflowing into negative counts.
    const int next = count == std::numeric_limits<int>::max() ? count : count + 1;
    m_Data.SetInt(GetSaveKey(eventID), next);
    return next;
}

void EventCountModule::ResetCount(std::string_view eventID) {
    m_Data.SetInt(GetSaveKey(eventID), 0);
}

} // namespace Tavo
