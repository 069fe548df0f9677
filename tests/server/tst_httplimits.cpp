// The HTTP side's limits with short deadlines, in-process: connections that send too slowly
// are closed, bodies beyond what the server holds in flight are refused with a reason.
#include "protocol/client.h"
#include "protocol/memoryallowance.h"
#include "protocol/tablecodes.h"
#include "server/http/httpserver.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QTest>

#include "tests/server/basicauth.h"
#include "tests/server/rawsocket.h"
#include <atomic>
#include <poll.h>
#include <thread>
#include <vector>

using namespace proto;

namespace {

class Running {
public:
    explicit Running(srv::HttpLimits limits) : m_http(limits)
    {
        m_port = m_http.bind("127.0.0.1", 0);
        m_http.setServer(&m_ts.server());
        m_thread = std::thread([this] { m_http.listen(); });
    }
    ~Running()
    {
        m_http.stop();
        m_thread.join();
    }
    int port() const { return m_port; }

private:
    TestServer m_ts;
    srv::HttpServer m_http;
    int m_port = -1;
    std::thread m_thread;
};

// True once the server has closed the connection (a read gives end of file or a reset).
bool closedByServer(int fd)
{
    char c;
    timeval shortWait{0, 20000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &shortWait, sizeof shortWait);
    ssize_t n = ::recv(fd, &c, 1, MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// The head of a logged-in request for `length` body bytes that asks to be told once its head
// is read ("100 Continue").
std::string headExpectingBody(std::uint64_t length)
{
    return "POST /TDM.DWServerEventsT01_USUARI/ValidaUsuario HTTP/1.1\r\nAuthorization: " +
           GoodAccount + "\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(length) +
           "\r\n\r\n";
}

// Whether the server read the head: it answers "100 Continue" (or gives up after 10 s).
bool headRead(int fd)
{
    std::string got;
    char buf[256];
    ssize_t n;
    while (got.find("\r\n\r\n") == std::string::npos && (n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        got.append(buf, std::size_t(n));
    return got.rfind("HTTP/1.1 100", 0) == 0;
}

// The answer to one event, called through the client library.
std::string resposta(int port, std::string_view group, std::string_view event, const Params &in)
{
    ClientConfig cfg;
    cfg.host = "127.0.0.1";
    cfg.port = port;
    cfg.readTimeoutMs = 60000;
    Client client(cfg);
    return client.call(group, event, in).at("Resposta").toString();
}

std::string login(int port)
{
    return resposta(port, GroupUsuarios, EvValidaUsuario,
                    {{"Usuario", "ADMIN"}, {"Senha", "ADMIN"}});
}

} // namespace

class TestHttpLimits : public QObject {
    Q_OBJECT
private slots:
    void slowSendersAreClosed_data();
    void slowSendersAreClosed();
    void bodiesBeyondWhatIsInFlightAreRefused();
    void announcedLengthsHoldNoMemory();
    void connectionsWithoutAccountLeaveRoom();
    void decodingAndRepliesKeepToTheBound();
};

// One byte every 50 ms keeps no connection open past its deadline (here 300 ms), whether it
// is still sending the head or the body.
void TestHttpLimits::slowSendersAreClosed_data()
{
    QTest::addColumn<QString>("start");
    QTest::newRow("head") << "POST /TDM.DWServerEventsT01_USUARI/ValidaUsuario HTTP/1.1\r\n";
    QTest::newRow("body") << QString::fromStdString(
        "POST /TDM.DWServerEventsT01_USUARI/ValidaUsuario HTTP/1.1\r\nAuthorization: " +
        GoodAccount + "\r\nContent-Length: 1000\r\n\r\n{");
}

void TestHttpLimits::slowSendersAreClosed()
{
    QFETCH(QString, start);
    srv::HttpLimits limits;
    limits.headDeadline = std::chrono::milliseconds(300);
    limits.bodyDeadline = std::chrono::milliseconds(300);
    Running server(limits);
    int fd = connectTo(server.port());
    QVERIFY(fd >= 0);
    const std::string first = start.toStdString();
    ::send(fd, first.data(), first.size(), MSG_NOSIGNAL);
    bool closed = false;
    // At most 200 bytes, 10 s: far beyond the deadline.
    for (int i = 0; i < 200 && !closed; ++i) {
        if (::send(fd, " ", 1, MSG_NOSIGNAL) != 1)
            closed = true;
        QTest::qWait(50);
        closed = closed || closedByServer(fd);
    }
    ::close(fd);
    QVERIFY(closed);
}

// What the server holds at once is bounded: a body that would exceed it is refused before it
// is read, with a reason the client shows, and the server keeps answering.
void TestHttpLimits::bodiesBeyondWhatIsInFlightAreRefused()
{
    srv::HttpLimits limits;
    limits.maxInFlight = 4096;
    Running server(limits);
    auto post = [&](const std::string &body) {
        int fd = connectTo(server.port());
        std::string req = "POST /TDM.DWServerEventsT01_USUARI/ValidaUsuario HTTP/1.1\r\n"
                          "Authorization: " +
                          GoodAccount + "\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body;
        ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        std::string all;
        char buf[4096];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
            all.append(buf, std::size_t(n));
        ::close(fd);
        auto end = all.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : unframeReply(all.substr(end + 4));
    };
    std::string big = R"({"Usuario":")" + std::string(8000, 'A') + R"(","Senha":"X"})";
    QVERIFY2(post(big).find("sem memória livre") != std::string::npos, "no refusal");
    QVERIFY(post(R"({"Usuario":"ADMIN","Senha":"ADMIN"})").find("\"1\"") != std::string::npos);
}

// Bodies count the memory they use: three that announce the largest length and then send a
// byte hold three bytes, not the whole bound, and other calls go on.
void TestHttpLimits::announcedLengthsHoldNoMemory()
{
    srv::HttpLimits limits;
    Running server(limits);
    std::vector<int> slow;
    for (int i = 0; i < 3; ++i) {
        int fd = connectTo(server.port());
        QVERIFY(fd >= 0);
        const std::string head = headExpectingBody(limits.maxBody);
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        QVERIFY(headRead(fd));
        ::send(fd, "{", 1, MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    const std::string answer = login(server.port());
    for (int fd : slow)
        ::close(fd);
    QCOMPARE(answer, std::string("1"));
}

// Sockets without the account that send a byte and reconnect as soon as they are closed take
// no more than their share of the connections: logged-in calls still find room.
void TestHttpLimits::connectionsWithoutAccountLeaveRoom()
{
    srv::HttpLimits limits;
    limits.maxConnections = 200;
    limits.maxConnectionsWithoutAccount = 150;
    Running server(limits);
    constexpr std::size_t Sockets = 300;
    auto another = [&] {
        int fd = connectTo(server.port());
        ::send(fd, "P", 1, MSG_NOSIGNAL);
        return fd;
    };
    std::vector<pollfd> fds(Sockets);
    for (auto &p : fds) {
        p.fd = another();
        QVERIFY(p.fd >= 0);
        p.events = POLLIN;
    }
    std::atomic<bool> done{false};
    std::thread others([&] {
        // Bounded: at most 100,000 reconnections.
        for (int reconnected = 0; !done && reconnected < 100000;) {
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            for (auto &p : fds) {
                char c;
                if (p.revents == 0 || ::recv(p.fd, &c, 1, MSG_DONTWAIT) > 0)
                    continue;
                ::close(p.fd);
                p.fd = another();
                ++reconnected;
            }
        }
    });
    int answered = 0;
    for (int i = 0; i < 50; ++i) {
        try {
            answered += login(server.port()) == "1";
        } catch (const TransportError &e) {
            qWarning("%s", e.what());
        }
    }
    done = true;
    others.join();
    for (auto &p : fds)
        ::close(p.fd);
    QCOMPARE(answered, 50);
}

// What a request takes beside its body (the datasets read from it, its reply's text and
// compression) counts against the same bound: a body that fits but whose rows do not, and a
// query whose reply does not, are refused with the reason, and small calls go on.
void TestHttpLimits::decodingAndRepliesKeepToTheBound()
{
    srv::HttpLimits limits;
    limits.maxInFlight = std::size_t(8) << 20;
    Running server(limits);
    // 3 MB of text, many times that as rows in memory.
    Dataset rows;
    rows.tableName = "MemTable";
    rows.addField("T06_NumGrupo", FieldType::Integer);
    for (int i = 0; i < 600000; ++i)
        rows.rows.push_back({Value(std::int64_t(i % 10))});
    const std::string text = toJson(rows);
    QVERIFY(text.size() > (std::size_t(2) << 20) && text.size() < (std::size_t(3) << 20));
    const std::string refusal = MemoryExhausted().what();
    QCOMPARE(resposta(server.port(), GroupGeral, EvGrava,
                      {{"Flag", FlagGrupos}, {"Tabela", text}, {"Usuario", "1"}, {"Rotina", "T"}}),
             refusal);
    // About 12 MB of reply text.
    QCOMPARE(
        resposta(server.port(), GroupGeral, EvConsulta,
                 {{"Flag", FlagSQL},
                  {"Filtro", "with recursive c(x) as (select 1 union all select x + 1 from c"
                             " where x < 300000) select x, 'MATERIAL DE CONSUMO ' || x from c"},
                  {"Usuario", "ADMIN"}}),
        refusal);
    QCOMPARE(login(server.port()), std::string("1"));
}

KTEST_GUILESS_MAIN(TestHttpLimits)
#include "tst_httplimits.moc"
