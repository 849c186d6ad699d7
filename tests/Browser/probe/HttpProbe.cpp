// The browser build's HTTP client on its own, for the browser tests to drive from the page: start a GET
// with given limits, poll, read a result, cancel. Each request is known by the number probe_get returns.
#include "Engine/Net/HttpClient.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

Engine::HttpClient& Client() {
    static Engine::HttpClient client;
    return client;
}

std::vector<std::shared_ptr<Engine::HttpRequest>>& Requests() {
    static std::vector<std::shared_ptr<Engine::HttpRequest>> requests;
    return requests;
}

} // namespace

extern "C" {

// Starts a GET of `url` with a total timeout and a body cap; returns the request's number.
EMSCRIPTEN_KEEPALIVE int probe_get(const char* url, double timeoutSeconds, double maxBodyBytes) {
    Engine::HttpOptions options;
    options.totalTimeoutSeconds = timeoutSeconds;
    options.maxBodyBytes = static_cast<std::size_t>(maxBodyBytes);
    Client().SetOptions(options);
    Requests().push_back(Client().Get(url));
    return static_cast<int>(Requests().size()) - 1;
}

EMSCRIPTEN_KEEPALIVE void probe_poll() {
    Client().Poll();
}

EMSCRIPTEN_KEEPALIVE int probe_active() {
    return static_cast<int>(Client().ActiveCount());
}

EMSCRIPTEN_KEEPALIVE void probe_cancel(int id) {
    Requests().at(static_cast<std::size_t>(id))->Cancel();
}

// The request's state as JSON: {"done": false} while in flight, else its error, status and body.
EMSCRIPTEN_KEEPALIVE const char* probe_result(int id) {
    static std::string text;
    const Engine::HttpRequest& request = *Requests().at(static_cast<std::size_t>(id));
    nlohmann::json json = {{"done", request.IsDone()}};
    if (request.IsDone())
        json.update({{"error", request.Result().error},
                     {"status", request.Result().status},
                     {"body", request.Result().body}});
    text = json.dump();
    return text.c_str();
}

} // extern "C"

int main() {
    return 0; // the page calls the functions above; the runtime stays for them
}
