// LocalHttpServer: binds a free loopback port, dispatches GETs to the registered routes.
#include "Support/LocalHttpServer.h"

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace Tests {

LocalHttpServer::LocalHttpServer() {
    // The server writes answers to clients that may have hung up already (a cancelled request);
    // without this the write would kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // Our own table behind one catch-all route, so routes can be added while the server runs.
    m_Server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Dispatch(request, response);
    });
    m_Port = m_Server.bind_to_any_port("127.0.0.1");
    if (m_Port <= 0) {
        throw std::runtime_error("LocalHttpServer: could not bind a port on 127.0.0.1");
    }
    m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
    // The socket already accepts connections into its backlog; wait for the accept loop anyway so a
    // test starts against a server that is fully up.
    for (int i = 0; i < 5000 && !m_Server.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LocalHttpServer::~LocalHttpServer() {
    m_Server.stop();
    if (m_Thread.joinable()) {
        m_Thread.join();
    }
}

void LocalHttpServer::Get(const std::string& path, Handler handler) {
    std::lock_guard lock(m_Mutex);
    m_Routes[path] = std::move(handler);
}

void LocalHttpServer::Reply(const std::string& path, int status, std::string body, std::string contentType) {
    Get(path, [status, body = std::move(body),
               contentType = std::move(contentType)](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, contentType.c_str());
    });
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

int LocalHttpServer::RequestCount() const {
    std::lock_guard lock(m_Mutex);
    return m_RequestCount;
}

void LocalHttpServer::Dispatch(const httplib::Request& request, httplib::Response& response) {
    Handler handler;
    {
        std::lock_guard lock(m_Mutex);
        ++m_RequestCount;
        if (const auto it = m_Routes.find(request.path); it != m_Routes.end()) {
            handler = it->second;
        }
    }
    // Run outside the lock: a handler may block until the test releases it.
    if (handler) {
        handler(request, response);
    } else {
        response.status = 404;
        response.set_content("no such route", "text/plain");
    }
}

} // namespace Tests
