// Awaiting an HTTP request from a timed task:
//
//   auto request = runtime.Http().Get(url);          // keep the request in a named variable
//   Engine::HttpResult result = co_await Engine::WaitHttp{request};
//
// The awaiter holds a plain pointer and nothing that needs destroying: g++ 12 may destroy a braced
// temporary in a co_await expression twice, which is harmless only for such a type.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Net/HttpRequest.h"

#include <memory>
#include <type_traits>

namespace Engine {

class WaitHttp {
public:
    explicit WaitHttp(const std::shared_ptr<HttpRequest>& request) : m_Request(request.get()) {}

    bool await_ready() const { return m_Request == nullptr || m_Request->IsDone(); }
    void await_suspend(Task::Handle handle) const {
        auto& promise = handle.promise();
        promise.phase = TaskPhase::Frame;
        promise.ready = [r = m_Request] { return r->IsDone(); };
    }
    // A missing request reads as a failure, never as a crash.
    HttpResult await_resume() const {
        if (m_Request == nullptr)
            return HttpResult{"no request", 0, {}};
        return m_Request->Result();
    }

private:
    HttpRequest* m_Request;
};

static_assert(std::is_trivially_destructible_v<WaitHttp>);

} // namespace Engine
