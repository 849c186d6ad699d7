// The outcome of one HTTP GET: an error text (empty on success), the status code and the body.
#pragma once

#include <string>

namespace Engine {

struct HttpResult {
    // Empty on success. For a status of 400 or more: the status line ("HTTP/1.1 404 Not Found"; a
    // browser does not tell the version: "HTTP 404 Not Found"), with status and body still filled. For a
    // transport failure: the back end's text (curl's on the desktop), with status 0.
    std::string error;
    long status = 0;
    std::string body;

    bool Ok() const { return error.empty(); }
};

} // namespace Engine
