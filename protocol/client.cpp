#include "protocol/client.h"
#include "protocol/account.h"
#include "protocol/jsontext.h"

#include <httplib.h>

namespace proto {

namespace {

const std::string ErrorPrefix = "Falha de comunicação com o servidor: ";

// Reply of an event this library does not list: every member kept in its JSON type.
Params decodeAny(std::string_view text)
{
    using Kind = json::Reader::Kind;
    json::Reader r(text);
    if (r.peekKind() != Kind::Object)
        r.fail("a resposta deve ser um objeto");
    Params out;
    std::string key;
    r.beginObject();
    while (r.nextKey(key)) {
        switch (r.peekKind()) {
        case Kind::Null:
            r.readNull();
            out[key] = Value();
            break;
        case Kind::Bool:
            out[key] = Value(r.readBool());
            break;
        case Kind::String:
            out[key] = Value(r.readString());
            break;
        case Kind::Number: {
            const auto num = r.readNumber();
            std::int64_t i = 0;
            double d = 0;
            if (num.integral && json::parseInt(num.text, i))
                out[key] = Value(i);
            else if (json::parseDouble(num.text, d))
                out[key] = Value(d);
            else
                r.fail("número fora da faixa");
            break;
        }
        default:
            r.skipValue();
            break;
        }
    }
    r.expectEnd();
    return out;
}

void setTimeout(int ms, auto &&setter)
{
    if (ms < 0)
        ms = 0;
    setter(time_t(ms / 1000), time_t((ms % 1000) * 1000));
}

} // namespace

Client::Client(ClientConfig cfg) : m_cfg(std::move(cfg))
{}

Client::~Client() = default;

Params Client::call(std::string_view group, std::string_view event, const Params &in)
{
    // The connection of the previous call is reused only while it is surely still open: the
    // server closes a connection idle for 5 s, and a request written into a connection the
    // server is closing would fail (a save must never be sent twice, so it is not retried).
    constexpr auto ReuseWithin = std::chrono::seconds(2);
    const auto now = std::chrono::steady_clock::now();
    if (m_http && now - m_lastUse > ReuseWithin)
        m_http.reset();
    if (!m_http) {
        m_http = std::make_unique<httplib::Client>(m_cfg.host, m_cfg.port);
        m_http->set_basic_auth(std::string(ServerUser), std::string(ServerPassword));
        m_http->set_keep_alive(true);
        m_http->set_tcp_nodelay(true); // headers and body leave at once, not a delayed ACK later
        setTimeout(m_cfg.connectTimeoutMs,
                   [&](time_t s, time_t us) { m_http->set_connection_timeout(s, us); });
        setTimeout(m_cfg.readTimeoutMs,
                   [&](time_t s, time_t us) { m_http->set_read_timeout(s, us); });
        setTimeout(m_cfg.readTimeoutMs,
                   [&](time_t s, time_t us) { m_http->set_write_timeout(s, us); });
    }
    httplib::Client &http = *m_http;

    std::string path;
    path.reserve(group.size() + event.size() + 2);
    path += '/';
    path += group;
    path += '/';
    path += event;

    auto res = http.Post(path, encodeParams(in), "application/json");
    m_lastUse = std::chrono::steady_clock::now();
    if (!res || res->status != 200)
        m_http.reset(); // a failed connection is not used again
    if (!res)
        throw TransportError(ErrorPrefix + httplib::to_string(res.error()) + " (" + m_cfg.host +
                             ":" + std::to_string(m_cfg.port) + ").");
    if (res->status == 401)
        throw TransportError(ErrorPrefix + "acesso não autorizado (HTTP 401).");
    if (res->status != 200)
        throw TransportError(ErrorPrefix + "HTTP " + std::to_string(res->status) + ".");
    try {
        const std::string payload = unframeReply(res->body);
        if (const EventDef *ev = findEvent(group, event))
            return decodeParams(payload, *ev, Direction::Out);
        return decodeAny(payload);
    } catch (const ProtocolError &e) {
        throw TransportError(ErrorPrefix + "resposta inválida (" + e.what() + ").");
    }
}

} // namespace proto
