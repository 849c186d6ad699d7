// Completion and cancellation of a single HTTP request.
#include "Engine/Net/HttpRequest.h"

namespace Engine {

void HttpRequest::Cancel() {
    HttpResult result;
    result.error = CANCELLED_ERROR;
    Complete(std::move(result));
}

void HttpRequest::Complete(HttpResult result) {
    if (m_Done) {
        return;
    }
    m_Result = std::move(result);
    m_Done = true;
}

} // namespace Engine
