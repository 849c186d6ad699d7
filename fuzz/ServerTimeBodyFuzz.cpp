// Fuzz target: the server-time body. Parsing never crashes, accepts exactly what strtoll reads in
// full (white space around, one sign), and every accepted instant has a calendar reading.
#include "Services/Online/TimeServerModule.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto seconds = Tavo::TimeServerModule::ParseServerSeconds(body);

    // The reference: trim the same white space, then strtoll must consume all and not overflow.
    std::size_t first = 0;
    std::size_t last = body.size();
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (first < last && space(body[first]))
        ++first;
    while (last > first && space(body[last - 1]))
        --last;
    const std::string trimmed(body.substr(first, last - first));
    const bool signedDigit = !trimmed.empty() && (trimmed[0] == '+' || trimmed[0] == '-')
                                 ? trimmed.size() > 1 && trimmed[1] >= '0' && trimmed[1] <= '9'
                                 : !trimmed.empty() && trimmed[0] >= '0' && trimmed[0] <= '9';
    errno = 0;
    char* end = nullptr;
    const long long reference = std::strtoll(trimmed.c_str(), &end, 10);
    const bool referenceOk = signedDigit && errno != ERANGE && end == trimmed.c_str() + trimmed.size() &&
                             trimmed.find('\0') == std::string::npos;
    if (seconds.has_value() != referenceOk || (seconds && *seconds != reference))
        __builtin_trap();

    if (const auto instant = Tavo::TimeServerModule::ParseServerTime(body)) {
        if (!seconds || instant->ToString().size() != 19 || instant->Year() < 1 || instant->Year() > 9999)
            __builtin_trap();
        if (instant->Ticks() !=
            Tavo::DateTime::UNIX_EPOCH_TICKS + *seconds * Tavo::DateTime::TICKS_PER_SECOND)
            __builtin_trap();
        (void)instant->ToLocalTime().ToUniversalTime();
    }
    return 0;
}
