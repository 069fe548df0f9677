#pragma once
// Blocking HTTP client for the server events: POST, basic authentication, framed replies.
#include "protocol/message.h"
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace httplib {
class Client;
}

namespace proto {

// Every transport failure (refused, time-out, HTTP status other than 200, bad framing).
struct TransportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ClientConfig {
    std::string host = "localhost";
    int port = 7785;
    int readTimeoutMs = 1800000;
    int connectTimeoutMs = 10000;
    bool operator==(const ClientConfig &) const = default;
};

// Keeps its connection open between calls made shortly one after another (one Client per
// thread: it is not meant to be shared between threads).
class Client {
public:
    explicit Client(ClientConfig cfg);
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;
    // Sends `in` to /<group>/<event>; returns the reply's out parameters. Throws TransportError.
    Params call(std::string_view group, std::string_view event, const Params &in);
    // Connections opened by every Client of the process so far.
    static long connectionsOpened();

private:
    ClientConfig m_cfg;
    std::unique_ptr<httplib::Client> m_http;
    std::chrono::steady_clock::time_point m_lastUse;
};

} // namespace proto
