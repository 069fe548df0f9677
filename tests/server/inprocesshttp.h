#pragma once
// The server's HTTP side in this process, on a free loopback port, answering from a fresh
// database, from construction until destruction.
#include "server/http/httpserver.h"
#include "tests/common/testserver.h"

#include <functional>
#include <thread>

class InProcessHttp {
public:
    // `prepare` is called before the server starts listening.
    explicit InProcessHttp(srv::HttpLimits limits,
                           const std::function<void(srv::HttpServer &)> &prepare = {})
        : m_http(limits)
    {
        m_port = m_http.bind("127.0.0.1", 0);
        m_http.setServer(&m_ts.server());
        if (prepare)
            prepare(m_http);
        m_thread = std::thread([this] { m_http.listen(); });
    }
    ~InProcessHttp()
    {
        m_http.stop();
        m_thread.join();
    }
    InProcessHttp(const InProcessHttp &) = delete;
    InProcessHttp &operator=(const InProcessHttp &) = delete;
    int port() const { return m_port; }

private:
    TestServer m_ts;
    srv::HttpServer m_http;
    int m_port = -1;
    std::thread m_thread;
};
