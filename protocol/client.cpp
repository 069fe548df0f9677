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

std::atomic<long> g_connectionsOpened{0};

// What went wrong, in words the user can act on; `where` is "host:port".
std::string transportCause(httplib::Error error, const std::string &where)
{
    switch (error) {
    case httplib::Error::Connection:
        return "o servidor não foi encontrado em " + where +
               " (verifique se ele está em execução e o endereço e a porta no Config1.ini).";
    case httplib::Error::ConnectionTimeout:
        return "o servidor em " + where + " não atendeu dentro do tempo de espera.";
    case httplib::Error::Read:
        return "o servidor em " + where +
               " não respondeu dentro do tempo de espera ou encerrou a conexão.";
    case httplib::Error::Write:
        return "a conexão com o servidor em " + where + " foi interrompida durante o envio.";
    case httplib::Error::BindIPAddress:
        return "não foi possível abrir uma conexão de rede para " + where + ".";
    case httplib::Error::Canceled:
        return "a chamada ao servidor em " + where + " foi cancelada.";
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
    case httplib::Error::SSLServerVerification:
        return "a conexão segura com o servidor em " + where + " foi recusada.";
    case httplib::Error::Compression:
    case httplib::Error::ExceedRedirectCount:
    case httplib::Error::UnsupportedMultipartBoundaryChars:
        return "resposta inválida do servidor em " + where + ".";
    default:
        return "erro de rede desconhecido ao falar com o servidor em " + where + ".";
    }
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
        m_http->set_socket_options([](socket_t) { ++g_connectionsOpened; });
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
    const std::string where = m_cfg.host + ":" + std::to_string(m_cfg.port);
    if (!res)
        throw TransportError(ErrorPrefix + transportCause(res.error(), where));
    if (res->status == 401 || res->status == 403)
        throw TransportError(ErrorPrefix + "acesso recusado pelo servidor em " + where + " (HTTP " +
                             std::to_string(res->status) + ").");
    if (res->status != 200)
        throw TransportError(ErrorPrefix + "o servidor em " + where + " recusou o pedido (HTTP " +
                             std::to_string(res->status) + ").");
    try {
        const std::string payload = unframeReply(res->body);
        if (const EventDef *ev = findEvent(group, event))
            return decodeParams(payload, *ev, Direction::Out);
        return decodeAny(payload);
    } catch (const ProtocolError &e) {
        throw TransportError(ErrorPrefix + "resposta inválida do servidor em " + where + " (" +
                             e.what() + ").");
    }
}

long Client::connectionsOpened()
{
    return g_connectionsOpened.load();
}

} // namespace proto
