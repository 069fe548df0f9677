#include "protocol/client.h"
#include "protocol/account.h"
#include "protocol/jsontext.h"
#include "protocol/tcpcounters.h"

#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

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

Client::~Client()
{
    disconnect();
}

void Client::connect()
{
    m_http = std::make_unique<httplib::Client>(m_cfg.host, m_cfg.port);
    m_http->set_basic_auth(std::string(ServerUser), std::string(ServerPassword));
    m_http->set_keep_alive(true);
    m_http->set_tcp_nodelay(true); // headers and body leave at once, not a delayed ACK later
    m_http->set_socket_options([this](socket_t sock) {
        ++g_connectionsOpened;
        ++m_opened;
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = ::fcntl(sock, F_DUPFD_CLOEXEC, 0);
    });
    setTimeout(m_cfg.connectTimeoutMs,
               [&](time_t s, time_t us) { m_http->set_connection_timeout(s, us); });
    setTimeout(m_cfg.readTimeoutMs, [&](time_t s, time_t us) { m_http->set_read_timeout(s, us); });
    setTimeout(m_cfg.readTimeoutMs, [&](time_t s, time_t us) { m_http->set_write_timeout(s, us); });
}

void Client::disconnect()
{
    m_http.reset();
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

bool Client::closedBeforeAnswer(const httplib::Result &res,
                                std::chrono::steady_clock::duration took, long openedBefore,
                                std::optional<std::uint64_t> receivedBefore) const
{
    if (res || (res.error() != httplib::Error::Read && res.error() != httplib::Error::Write))
        return false;
    // The library opened a new connection for this call (it found the kept one closed): its
    // failure is not the kept connection's.
    if (m_opened != openedBefore || !receivedBefore)
        return false;
    // Not a server that was slow to answer.
    if (took >= std::chrono::milliseconds(m_cfg.readTimeoutMs))
        return false;
    // The peer's close counts one: more is a byte of an answer.
    const std::optional<std::uint64_t> received = receivedBytes(m_socket);
    return received && *received - *receivedBefore <= 1;
}

Params Client::call(std::string_view group, std::string_view event, const Params &in)
{
    // The connection of the previous call is reused only while it is surely still open: the
    // server closes a connection idle for 5 s.
    constexpr auto ReuseWithin = std::chrono::seconds(2);
    if (m_http && std::chrono::steady_clock::now() - m_lastUse > ReuseWithin)
        disconnect();
    const bool kept = m_http != nullptr;
    if (!kept)
        connect();

    std::string path;
    path.reserve(group.size() + event.size() + 2);
    path += '/';
    path += group;
    path += '/';
    path += event;
    const std::string body = encodeParams(in);

    const long openedBefore = m_opened;
    const std::optional<std::uint64_t> receivedBefore =
        kept ? receivedBytes(m_socket) : std::nullopt;
    const auto started = std::chrono::steady_clock::now();
    auto res = m_http->Post(path, body, "application/json");
    // The server never read the request, or read it and answered nothing: it is sent again,
    // once, on a new connection. A request whose answer had begun is never sent twice (a
    // save would be made twice).
    if (kept && closedBeforeAnswer(res, std::chrono::steady_clock::now() - started, openedBefore,
                                   receivedBefore)) {
        disconnect();
        connect();
        res = m_http->Post(path, body, "application/json");
    }
    m_lastUse = std::chrono::steady_clock::now();
    if (!res || res->status != 200)
        disconnect(); // a failed connection is not used again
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
