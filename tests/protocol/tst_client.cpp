// The blocking client against a small stand-in server: request layout, authentication,
// reply decoding, and every transport failure raised as TransportError.
#include "protocol/account.h"
#include "protocol/client.h"
#include "tests/common/loopbackhttp.h"
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"

#include <QtTest>
#include <atomic>
#include <httplib.h>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace proto;

namespace {

// The server's events and a few of its failures.
class StubServer : public LoopbackHttp {
public:
    // Routes are registered before start(), so every request finds its handler. Unlisted paths
    // such as /X/Missing get the library's 404.
    StubServer()
    {
        // The header a client must send is "Basic " plus the base64 of user:password; any other
        // value, or none, is answered 401.
        const std::string auth =
            "Basic " +
            QByteArray(std::string(ServerUser).append(":").append(ServerPassword).c_str())
                .toBase64()
                .toStdString();
        http().Post("/TDM.DWServerEventsTAB_GERAL/Consulta",
                    [auth](const httplib::Request &req, httplib::Response &res) {
                        if (req.get_header_value("Authorization") != auth) {
                            res.status = 401;
                            return;
                        }
                        // The body is decoded with the Consulta event's own parameter list, as the
                        // real server reads it.
                        const Params in = decodeParams(req.body, *findEvent(GroupGeral, EvConsulta),
                                                       Direction::In);
                        Dataset ds;
                        ds.tableName = "MemTable";
                        ds.addField("Filtro", FieldType::String, 50);
                        ds.addField("Flag", FieldType::Integer);
                        ds.addField("Data1", FieldType::Date);
                        // The row echoes Filtro, Flag and Data1, so a test sees each parameter
                        // come back through the encoding both ways.
                        ds.rows.push_back({in.at("Filtro"), in.at("Flag"), in.at("Data1")});
                        const Params out = {{"Resposta", ""}, {"Tabela", toJson(ds)}};
                        res.set_content(frameReply(encodeParams(out)), "application/octet-stream");
                    });
        http().Post("/X/Port", [](const httplib::Request &req, httplib::Response &res) {
            // This is the client's own port on the connection, so two calls that get the same
            // number shared one connection.
            const std::string port = std::to_string(req.remote_port);
            res.set_content(frameReply(R"({"Resposta":")" + port + R"("})"),
                            "application/octet-stream");
        });
        http().Post("/X/Echo", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(frameReply(R"({"Resposta":"ok","N":5})"), "application/octet-stream");
        });
        http().Post("/X/Refused",
                    [](const httplib::Request &, httplib::Response &res) { res.status = 401; });
        http().Post("/X/Fails", [](const httplib::Request &, httplib::Response &res) {
            res.status = 500;
            res.set_content("erro", "text/plain");
        });
        http().Post("/X/Garbage", [](const httplib::Request &, httplib::Response &res) {
            // The body is not a reply frame at all, whereas BadPayload is a frame around truncated
            // JSON.
            res.set_content("isto não é uma resposta", "application/octet-stream");
        });
        http().Post("/X/BadPayload", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(frameReply("{\"Resposta\":"), "application/octet-stream");
        });
        http().Post("/X/Slow", [](const httplib::Request &, httplib::Response &res) {
            // 1.5 s is well beyond the 200 ms read timeout that readTimeout sets.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content(frameReply("{}"), "application/octet-stream");
        });
        start();
    }
};

// A server that treats the requests it reads as a script tells it, in order, and counts
// them: 'A' answers (keeping the connection), 'C' closes the connection without a byte of
// answer, 'P' sends the first line of an answer and closes, 'S' answers nothing and waits for
// the client to give up.
class ScriptedServer {
public:
    explicit ScriptedServer(std::string script) : m_script(std::move(script))
    {
        // addr is zero-initialised, so the socket binds port 0 and the kernel picks a free
        // loopback port, which getsockname then reads back.
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listen, 8);
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // The thread is started last, once the listening socket and m_port are set.
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedServer()
    {
        ::shutdown(m_listen, SHUT_RDWR); // ends the accept
        // The thread is joined before the socket is closed, so serve() never accepts on a closed
        // or reused descriptor.
        m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }
    int requests() const { return m_requests; }
    int connections() const { return m_connections; }

private:
    // One request's head and body; false when the connection ended first.
    static bool readRequest(int fd)
    {
        std::string data;
        char buf[4096];
        std::size_t headEnd = std::string::npos;
        // Without a Content-Length header this stays 0, and the request is complete at the end of
        // its head.
        std::size_t length = 0;
        for (;;) {
            if (headEnd == std::string::npos &&
                (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                const QByteArray head =
                    QByteArray::fromStdString(data.substr(0, headEnd)).toLower();
                const qsizetype at = head.indexOf("content-length:");
                if (at >= 0)
                    length =
                        std::stoul(head.mid(at + 15).trimmed().split('\r').first().toStdString());
                // From here headEnd marks where the body starts. A head whose blank line begins at
                // 100, with Content-Length 20, is complete once 124 bytes have arrived.
                headEnd += 4;
            }
            if (headEnd != std::string::npos && data.size() >= headEnd + length)
                return true;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // 0 means the client closed and below 0 is a failure; either one ends this connection.
            if (n <= 0)
                return false;
            data.append(buf, std::size_t(n));
        }
    }
    void serve()
    {
        for (;;) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            ++m_connections;
            while (readRequest(fd)) {
                // The script is indexed by the count of requests over all connections; past its
                // end, every request is closed unanswered, as with 'C'.
                const char step =
                    std::size_t(m_requests) < m_script.size() ? m_script[m_requests] : 'C';
                ++m_requests;
                if (step == 'A') {
                    const std::string body = frameReply(
                        R"({"Resposta":")" + std::to_string(m_requests.load()) + R"("})");
                    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: "
                                              "application/octet-stream\r\nContent-Length: " +
                                              std::to_string(body.size()) + "\r\n\r\n" + body;
                    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                    // Only 'A' keeps the connection for the next request.
                    continue;
                }
                if (step == 'P') {
                    const std::string line = "HTTP/1.1 200 OK\r\n";
                    ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
                }
                if (step == 'S') {
                    char buf[256];
                    // Reads until the client gives up and closes, so the close comes from the
                    // client's timeout.
                    while (::recv(fd, buf, sizeof buf, 0) > 0) {
                    }
                }
                // 'C', 'P' and 'S' all end by closing this connection; accept then waits for the
                // next one.
                break;
            }
            ::close(fd);
        }
    }

    std::string m_script;
    int m_listen = -1;
    int m_port = 0;
    // These counters are atomic because the serving thread counts while the test thread reads.
    std::atomic<int> m_requests{0};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// Fixed dates, so that consultaRoundTrip can compare the Data1 that comes back exactly.
Params consulta(const std::string &filtro, int flag)
{
    return {{"Flag", flag},
            {"Filtro", filtro},
            {"Desativados", false},
            {"Data1", Date{2026, 1, 31}},
            {"Data2", Date{2026, 2, 1}},
            {"Rotina", "tst_client"},
            {"Usuario", "ADMIN"}};
}

} // namespace

// One StubServer, built in initTestCase, serves every test function; ScriptedServer and the closed
// port are made per test.
class TstClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_stub = std::make_unique<StubServer>(); }
    void cleanupTestCase() { m_stub.reset(); }
    void consultaRoundTrip();
    void unlistedEventReply();
    void failures_data();
    void failures();
    void readTimeout();
    void connectionRefused();
    void oneClientPerThread();
    void connectionKeptBetweenCalls();
    void keptConnectionClosed_data();
    void keptConnectionClosed();

private:
    ClientConfig config() const
    {
        ClientConfig c;
        c.host = "127.0.0.1";
        c.port = m_stub->port();
        return c;
    }
    std::unique_ptr<StubServer> m_stub;
};

void TstClient::consultaRoundTrip()
{
    Client client(config());
    // Non-ASCII text must come back byte for byte, after encoding in the request and in the
    // reply's JSON table.
    const Params out = client.call(GroupGeral, EvConsulta, consulta("Ação ç", 60));
    QCOMPARE(out.at("Resposta").toString(), std::string());
    const Dataset ds = datasetFromJson(out.at("Tabela").toString());
    QCOMPARE(ds.rows.size(), std::size_t(1));
    QCOMPARE(ds.value(0, "Filtro").toString(), std::string("Ação ç"));
    QCOMPARE(ds.value(0, "Flag").toInt(), std::int64_t(60));
    QCOMPARE(ds.value(0, "Data1").toDate(), std::optional<Date>(Date{2026, 1, 31}));
}

void TstClient::unlistedEventReply()
{
    // Group X is not among the listed events, yet the reply's fields keep their JSON types:
    // Resposta is a string and N an integer.
    const Params out = Client(config()).call("X", "Echo", {});
    QCOMPARE(out.at("Resposta").toString(), std::string("ok"));
    QCOMPARE(out.at("N").toInt(), std::int64_t(5));
}

void TstClient::failures_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("fragment"); // part of the message the user will read
    QTest::newRow("401") << "Refused"
                         << "acesso recusado pelo servidor em 127.0.0.1:";
    QTest::newRow("500") << "Fails"
                         << "HTTP 500";
    // No route answers /X/Missing, so the library's 404 reaches the client.
    QTest::newRow("404") << "Missing"
                         << "HTTP 404";
    QTest::newRow("not a frame") << "Garbage"
                                 << "resposta inválida";
    QTest::newRow("bad payload") << "BadPayload"
                                 << "resposta inválida";
}

void TstClient::failures()
{
    QFETCH(QString, event);
    QFETCH(QString, fragment);
    Client client(config());
    try {
        client.call("X", event.toStdString(), {});
        // This is reached only when the call returned normally.
        QFAIL("no TransportError");
    } catch (const TransportError &e) {
        const QString msg = QString::fromUtf8(e.what());
        QVERIFY2(msg.startsWith("Falha de comunicação com o servidor: "), e.what());
        QVERIFY2(msg.contains(fragment), e.what());
    }
}

// The user reads what failed in Portuguese, with the server's address, never the library's
// own English words.
static QString failureOf(const ClientConfig &c, std::string_view group, std::string_view event)
{
    try {
        Client(c).call(group, event, {});
    } catch (const TransportError &e) {
        return QString::fromUtf8(e.what());
    }
    // No expected message matches this sentinel, so a call that succeeds fails the comparison.
    return QStringLiteral("<no error>");
}

void TstClient::readTimeout()
{
    ClientConfig c = config();
    // 200 ms against the 1.5 s Slow route, so the client must give up first.
    c.readTimeoutMs = 200;
    const QString msg = failureOf(c, "X", "Slow");
    QCOMPARE(msg, QString::fromStdString("Falha de comunicação com o servidor: o servidor em " +
                                         c.host + ":" + std::to_string(c.port) +
                                         " não respondeu dentro do tempo de espera ou encerrou "
                                         "a conexão."));
}

void TstClient::connectionRefused()
{
    ClientConfig c = config();
    c.port = closedLoopbackPort();
    c.connectTimeoutMs = 2000;
    const QString where = QString::fromStdString(c.host + ":" + std::to_string(c.port));
    QString msg = failureOf(c, GroupGeral, EvConsulta);
    QVERIFY2(msg.startsWith("Falha de comunicação com o servidor: o servidor não foi encontrado "
                            "em " +
                            where + " (verifique"),
             qPrintable(msg));
    // With no host, the failure must still be worded in Portuguese, with none of the library's own
    // text such as "Connection".
    c.host = "";
    msg = failureOf(c, GroupGeral, EvConsulta);
    QVERIFY2(msg.startsWith("Falha de comunicação com o servidor: "), qPrintable(msg));
    QVERIFY2(!msg.contains("Connection"), qPrintable(msg));
}

void TstClient::oneClientPerThread()
{
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            Client client(config());
            for (int i = 0; i < 15; ++i) {
                const std::string filtro = "T" + std::to_string(t) + "-" + std::to_string(i);
                try {
                    const Params out = client.call(GroupGeral, EvConsulta, consulta(filtro, t));
                    const Dataset ds = datasetFromJson(out.at("Tabela").toString());
                    if (ds.value(0, "Filtro").toString() == filtro &&
                        ds.value(0, "Flag").toInt() == t)
                        ++good;
                } catch (const std::exception &) {
                }
            }
        });
    for (auto &th : threads)
        th.join();
    // 6 threads × 15 calls = 90 answers, each matching its own call.
    QCOMPARE(good.load(), 6 * 15);
}

void TstClient::connectionKeptBetweenCalls()
{
    // Calls in quick succession share one connection (the same client port); after a failed
    // call the next one opens a new connection and works.
    Client client(config());
    auto port = [&] { return client.call("X", "Port", {}).at("Resposta").toString(); };
    // connectionsOpened is static, so the test reads its change, not its value.
    const long opened = Client::connectionsOpened();
    const std::string first = port();
    QCOMPARE(port(), first);
    QCOMPARE(port(), first);
    // Three calls opened one new connection.
    QCOMPARE(Client::connectionsOpened() - opened, 1L);
    QVERIFY_THROWS_EXCEPTION(TransportError, client.call("X", "Fails", {}));
    const std::string after = port();
    QVERIFY(after != first);
    QCOMPARE(port(), after);
}

// A kept connection that the server closes before a byte of the answer (a restart, its close
// of an idle connection) costs the caller nothing: the call goes once more on a new
// connection. A call whose answer had begun, one that timed out and one on a new connection
// are never sent again.
void TstClient::keptConnectionClosed_data()
{
    QTest::addColumn<QString>("script");   // ScriptedServer's
    QTest::addColumn<QString>("outcomes"); // per call: '+' answered, '-' TransportError
    QTest::addColumn<int>("requests");     // that reached the server
    QTest::addColumn<int>("connections");
    // 'A' answers; 'C' closes the kept connection before answering; the call goes again on a new
    // connection, where 'A' answers. That makes three requests over two connections.
    QTest::newRow("closed before the answer") << "ACA"
                                              << "++" << 3 << 2;
    // The retry's new connection is closed too, and a new connection is never retried, so the
    // second call fails.
    QTest::newRow("closed again on the new connection") << "ACC"
                                                        << "+-" << 3 << 2;
    // 'P' sends the status line, so the answer had begun: no retry, and one connection.
    QTest::newRow("answer begun") << "AP"
                                  << "+-" << 2 << 1;
    QTest::newRow("no answer in time") << "AS"
                                       << "+-" << 2 << 1;
    // The very first request is on a new connection and is closed, so there is no retry.
    QTest::newRow("new connection closed") << "C"
                                           << "-" << 1 << 1;
}

void TstClient::keptConnectionClosed()
{
    QFETCH(QString, script);
    QFETCH(QString, outcomes);
    QFETCH(int, requests);
    QFETCH(int, connections);
    // The server is declared before the client, so the client is destroyed first and the server's
    // thread is joined last.
    ScriptedServer server(script.toStdString());
    ClientConfig c;
    c.host = "127.0.0.1";
    c.port = server.port();
    // Short enough for the 'S' row to time out quickly.
    c.readTimeoutMs = 300;
    Client client(c);
    QString seen;
    for (int i = 0; i < outcomes.size(); ++i) {
        try {
            client.call("X", "Echo", {});
            seen += '+';
        } catch (const TransportError &) {
            seen += '-';
        }
    }
    QCOMPARE(seen, outcomes);
    QCOMPARE(server.requests(), requests);
    QCOMPARE(server.connections(), connections);
}

// Only a QCoreApplication, no GUI; in a bundle the class registers as "tst_client".
KTEST_GUILESS_MAIN(TstClient)
#include "tst_client.moc"
