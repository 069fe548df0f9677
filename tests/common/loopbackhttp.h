#pragma once
// An HTTP server of a test on a free loopback port, run by a thread of its own from start()
// until it is destroyed; its routes are set on http() before start().
#include <httplib.h>
#include <thread>

class LoopbackHttp {
public:
    LoopbackHttp() = default;
    ~LoopbackHttp()
    {
        if (m_thread.joinable()) {
            m_http.stop();
            m_thread.join();
        }
    }
    LoopbackHttp(const LoopbackHttp &) = delete;
    LoopbackHttp &operator=(const LoopbackHttp &) = delete;

    httplib::Server &http() { return m_http; }
    // Returns once the loop runs, so that the destructor always finds it to stop.
    void start()
    {
        m_port = m_http.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_http.listen_after_bind(); });
        while (!m_http.is_running())
            std::this_thread::yield();
    }
    int port() const { return m_port; }

private:
    httplib::Server m_http;
    std::thread m_thread;
    int m_port = 0;
};
