// A cpp-httplib server on 127.0.0.1 and a free port, running on its own thread for one test.
#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace Tests {

// Starts listening in the constructor and stops in the destructor. Routes may be added at any time,
// before or after requests arrive. A handler that blocks must be released before the server is
// destroyed, since stopping waits for running handlers.
class LocalHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Answers GET requests for exactly `path` (unknown paths get 404).
    void Get(const std::string& path, Handler handler);
    // Shorthand: a fixed status and body.
    void Reply(const std::string& path, int status, std::string body, std::string contentType = "text/plain");

    int Port() const { return m_Port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path) const;
    // Requests that reached a handler (or the 404 fallback) so far.
    int RequestCount() const;

private:
    void Dispatch(const httplib::Request& request, httplib::Response& response);

    httplib::Server m_Server;
    int m_Port = -1;
    std::thread m_Thread;
    mutable std::mutex m_Mutex;
    std::map<std::string, Handler> m_Routes;
    int m_RequestCount = 0;
};

} // namespace Tests
