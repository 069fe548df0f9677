#pragma once
// Blocking HTTP client for the server events: POST, basic authentication, framed replies.
#include "protocol/message.h"
#include <stdexcept>
#include <string>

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
};

class Client {
public:
    explicit Client(ClientConfig cfg);
    // Sends `in` to /<group>/<event>; returns the reply's out parameters. Throws TransportError.
    Params call(std::string_view group, std::string_view event, const Params &in);

private:
    ClientConfig m_cfg;
};

} // namespace proto
