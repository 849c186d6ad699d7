// What one HTTP transfer receives: the body up to its cap and the last status line (curl's callbacks).
#pragma once

#include <cstddef>
#include <string>

namespace Engine {

struct HttpReceiver {
    std::string body;
    std::string statusLine;
    std::size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;

    // curl's write callback: appends the bytes, or refuses them all once the body would pass the cap.
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* receiver);
    // curl's header callback: keeps the status line of the last response (after redirects, 100 Continue).
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* receiver);
    // Whether the kept status line is the final response's own line for the code curl reports.
    bool StatusLineNames(long status) const;
};

} // namespace Engine
