// What one HTTP transfer receives (the body up to its cap, the final status line) and the result made
// of it; every back end feeds one of these.
#pragma once

#include "Engine/Net/HttpResult.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

struct HttpReceiver {
    std::string body;
    std::string statusLine;
    std::size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;
    // A status line came and the blank line that ends its headers has not: the answer was cut off inside
    // them (libcurl reports such a transfer as a success with no body).
    bool insideHeaders = false;

    // Appends the bytes, or refuses them all (marking the body too large) once the body would pass
    // the cap. False when refused.
    bool TakeBody(std::string_view bytes);
    // Keeps a status line ("HTTP/1.1 200 OK") without its line end; other header lines are ignored,
    // so after redirects and 100 Continue the last response's line is kept.
    void TakeHeaderLine(std::string_view line);
    // Whether a body of this many bytes stays within the cap; marks the body too large when not (a
    // back end that learns the size before the bytes stops there).
    bool FitsCap(std::uint64_t bytes);
    // Whether the kept status line is the final response's own line for the code the back end reports.
    bool StatusLineNames(long status) const;

    // The request's result once the transfer has ended: `transportError` is empty when an answer
    // arrived with `status`. An error status (400 or more) is named by the kept status line, else
    // "HTTP <status>"; a body past the cap, or an answer cut off inside its headers, is an error whatever
    // the status.
    HttpResult ToResult(long status, std::string transportError);
};

} // namespace Engine
