// One GET started by HttpClient: its address, whether it has finished, and its result.
#pragma once

#include "Engine/Net/HttpResult.h"

#include <string>

namespace Engine {

// Main thread only, like the client that completes it. The client never points back at a request it
// no longer needs, so a request may outlive its client (it then completes as cancelled).
class HttpRequest {
public:
    explicit HttpRequest(std::string url) : m_Url(std::move(url)) {}

    const std::string& Url() const { return m_Url; }
    bool IsDone() const { return m_Done; }
    // Meaningful once IsDone(); an empty result before that.
    const HttpResult& Result() const { return m_Result; }

    // Completes the request at once with the error "cancelled"; the client lets go of the transfer at
    // its next Poll. No effect on a request that has already finished.
    void Cancel();

    static constexpr const char* CANCELLED_ERROR = "cancelled";

private:
    friend class HttpClient;
    // The first completion wins; a later one (a transfer finishing after Cancel) is ignored.
    void Complete(HttpResult result);

    std::string m_Url;
    bool m_Done = false;
    HttpResult m_Result;
};

} // namespace Engine
