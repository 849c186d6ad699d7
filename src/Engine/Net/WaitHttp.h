// Awaiting an HTTP request from a timed task: `const HttpResult& r = co_await WaitHttp{request};`
#pragma once

#include "Engine/Core/Task.h"
#include "Engine/Net/HttpRequest.h"

#include <memory>

namespace Engine {

struct WaitHttp {
    std::shared_ptr<HttpRequest> request;

    bool await_ready() const { return !request || request->IsDone(); }
    void await_suspend(Task::Handle handle) const {
        auto& promise = handle.promise();
        promise.phase = TaskPhase::Frame;
        promise.ready = [r = request] { return r->IsDone(); };
    }
    // A missing request reads as a failure, never as a crash.
    HttpResult await_resume() const {
        if (!request)
            return HttpResult{"no request", 0, {}};
        return request->Result();
    }
};

} // namespace Engine
