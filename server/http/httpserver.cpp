#include "server/http/httpserver.h"
#include "protocol/account.h"
#include <httplib.h>
#include <sys/socket.h>

namespace srv {

namespace {

bool authorized(const httplib::Request &req)
{
    // The header the client library sends for the account (proto::Client: set_basic_auth).
    static const std::string expected =
        httplib::make_basic_authentication_header(std::string(proto::ServerUser),
                                                  std::string(proto::ServerPassword))
            .second;
    std::string got = req.get_header_value("Authorization");
    while (!got.empty() && (got.back() == ' ' || got.back() == '\r'))
        got.pop_back();
    return got == expected;
}

// Only SO_REUSEADDR: a second server on a taken port must fail to bind (SO_REUSEPORT, the
// library's default, would let two processes share the port).
void socketOptions(socket_t sock)
{
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

// The library listens with a backlog of 5: a burst of connections (a client opening its
// look-ups in parallel, several users at once) would overflow it and wait for the kernel's
// one-second SYN retry. Listening again on the bound socket raises the backlog in place.
void widenBacklog(int fd)
{
    if (fd >= 0)
        ::listen(fd, SOMAXCONN);
}

} // namespace

HttpServer::HttpServer(int threads) : m_http(std::make_unique<httplib::Server>())
{
    m_http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    m_http->set_socket_options([this](socket_t sock) {
        socketOptions(sock);
        m_listenFd = int(sock);
    });
    m_http->set_payload_max_length(std::size_t(256) << 20);
    m_http->set_read_timeout(60, 0);
    m_http->set_write_timeout(60, 0);
    m_http->set_tcp_nodelay(true);
    // A client keeps its connection for the calls it makes in quick succession (proto::Client
    // reuses it for 2 s only, well inside this idle limit).
    m_http->set_keep_alive_timeout(5);
    m_http->set_keep_alive_max_count(100);

    // Every path needs the account, known or not: without it nothing is told.
    m_http->set_pre_routing_handler([](const httplib::Request &req, httplib::Response &res) {
        if (authorized(req))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 401;
        res.set_header("WWW-Authenticate", "Basic realm=\"ServerKelvadro1\"");
        return httplib::Server::HandlerResponse::Handled;
    });
    auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        Server *server = m_server.load();
        if (!server) {
            res.status = 503;
            return;
        }
        const std::string group = req.matches[1];
        const std::string event = req.matches[2];
        std::string body;
        try {
            if (const proto::EventDef *ev = proto::findEvent(group, event)) {
                proto::Params in;
                bool ok = true;
                // A body that is not a valid parameter object is answered with HTTP 200 and
                // the reason in "Resposta", like any other refusal, so the client shows it to
                // the user instead of a bare transport error.
                try {
                    in = proto::decodeParams(req.body.empty() ? std::string_view("{}") : req.body,
                                             *ev, proto::Direction::In);
                } catch (const std::exception &e) {
                    body = proto::frameReply(proto::encodeParams(
                        {{"Resposta", std::string("Parâmetros inválidos: ") + e.what()}}));
                    ok = false;
                }
                if (ok)
                    body = server->framedReply(group, event, in);
            } else {
                body = proto::frameReply(proto::encodeParams(
                    {{"Resposta", "Evento desconhecido: " + group + "/" + event + "."}}));
            }
        } catch (const std::exception &) {
            res.status = 500;
            return;
        }
        res.set_content(body, "application/octet-stream");
    };
    m_http->Post(R"(/([^/]+)/([^/]+))", handler);
    m_http->Get(R"(/([^/]+)/([^/]+))", handler);
}

HttpServer::~HttpServer()
{
    stop();
}

int HttpServer::bind(const std::string &host, int port)
{
    const int bound = port == 0 ? m_http->bind_to_any_port(host)
                                : (m_http->bind_to_port(host, port) ? port : -1);
    if (bound > 0)
        widenBacklog(m_listenFd);
    return bound;
}

bool HttpServer::listen()
{
    return m_http->listen_after_bind();
}

void HttpServer::stop()
{
    m_http->stop();
}

} // namespace srv
