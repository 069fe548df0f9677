#pragma once
// Blocking HTTP client for the server events: POST, basic authentication, framed replies.
#include "protocol/message.h"
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace httplib {
class Client;
class Result;
} // namespace httplib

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
// thread: it is not meant to be shared between threads). A call whose kept connection the
// server closed before answering (a restart, or its close of an idle connection) is sent once
// more on a new connection; one whose answer had begun never is.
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
    void connect();
    void disconnect();
    // The failed call went out on the kept connection, which the server closed before any
    // byte of an answer came.
    bool closedBeforeAnswer(const httplib::Result &res, std::chrono::steady_clock::duration took,
                            long openedBefore, std::optional<std::uint64_t> receivedBefore) const;

    ClientConfig m_cfg;
    std::unique_ptr<httplib::Client> m_http;
    std::chrono::steady_clock::time_point m_lastUse;
    // A second descriptor of the connection's socket: the library closes its own when a call
    // fails, before the bytes received can be asked for.
    int m_socket = -1;
    long m_opened = 0; // connections this client opened
};

} // namespace proto
