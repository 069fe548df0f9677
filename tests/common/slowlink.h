#pragma once
// A slow link to a server of a test (a VPN, say): an HTTP hop on a free loopback port, run by a
// thread of its own, that hands each request over unchanged and its answer back only once
// `delay` has passed.
#include "tests/common/loopbackhttp.h"

#include <chrono>
#include <string>
#include <thread>

class SlowLink {
public:
    SlowLink(int serverPort, std::chrono::milliseconds delay)
    {
        m_hop.http().Post(
            ".*", [serverPort, delay](const httplib::Request &req, httplib::Response &res) {
                httplib::Client server("127.0.0.1", serverPort);
                httplib::Headers headers;
                if (req.has_header("Authorization"))
                    headers.emplace("Authorization", req.get_header_value("Authorization"));
                const auto answer =
                    server.Post(req.path, headers, req.body, req.get_header_value("Content-Type"));
                std::this_thread::sleep_for(delay);
                if (!answer) {
                    res.status = 502;
                    return;
                }
                res.status = answer->status;
                res.set_content(answer->body, answer->get_header_value("Content-Type"));
            });
        m_hop.start();
    }

    int port() const { return m_hop.port(); }

private:
    LoopbackHttp m_hop;
};
