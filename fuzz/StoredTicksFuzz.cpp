// Fuzz target: the stored tick counts (retention's first and last times). Parsing never crashes, takes
// digits only, and an accepted count is the number the digits spell; a count in the calendar's range
// gives a date that gives back the same count.
#include "FuzzInput.h"
#include "Services/Online/DateTime.h"
#include "Services/Storage/NumberText.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = FuzzInput::Text(data, size);
    const auto ticks = Tavo::NumberText::ParseUnsignedInt64(text);
    if (!ticks)
        return 0;
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos || *ticks < 0)
        __builtin_trap();
    // Leading zeros aside, the digits are the number's own text.
    const size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
    if (std::to_string(*ticks) != text.substr(first))
        __builtin_trap();
    if (*ticks <= Tavo::DateTime::MAX_TICKS) {
        const auto date = Tavo::DateTime::FromTicks(*ticks, Tavo::DateTimeKind::Utc);
        if (!date || date->Ticks() != *ticks)
            __builtin_trap();
    }
    return 0;
}
