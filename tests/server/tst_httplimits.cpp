// The HTTP side's limits with short deadlines, in-process: connections that send too slowly
// are closed, bodies beyond what the server holds in flight are refused with a reason.
#include "protocol/client.h"
#include "protocol/memoryallowance.h"
#include "protocol/tablecodes.h"
#include "server/http/httpserver.h"
#include "server/http/request.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QTest>

#include "tests/server/basicauth.h"
#include "tests/server/inprocesshttp.h"
#include "tests/server/rawsocket.h"
#include <algorithm>
#include <atomic>
#include <poll.h>
#include <thread>
#include <vector>

using namespace proto;

// Where a head's bytes beyond a login's own are.
enum class Filler { MostFields, OneLine, Target, Cookie };
Q_DECLARE_METATYPE(Filler)

namespace {

// True once the server has closed the connection (a read gives end of file or a reset).
bool closedByServer(int fd)
{
    char c;
    timeval shortWait{0, 20000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &shortWait, sizeof shortWait);
    ssize_t n = ::recv(fd, &c, 1, MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// The start of a head: the request line for `target` and the Host every HTTP/1.1 request carries.
std::string requestStart(const std::string &target = "/TDM.DWServerEventsT01_USUARI/ValidaUsuario")
{
    return "POST " + target + " HTTP/1.1\r\nHost: kelvadro\r\n";
}

// The head of a logged-in request for `length` body bytes that asks to be told once its head
// is read ("100 Continue").
std::string headExpectingBody(std::uint64_t length)
{
    return requestStart() + "Authorization: " + GoodAccount +
           "\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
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

// A logged-in request whose head holds `fields` more header lines, each `fill` long, beside its
// four of its own.
constexpr std::size_t OwnFields = 4;
std::string headWith(std::size_t fields, std::size_t fill, const std::string &target = {})
{
    std::string head = (target.empty() ? requestStart() : requestStart(target)) +
                       "Authorization: " + GoodAccount +
                       "\r\nConnection: close\r\nContent-Length: 0\r\n";
    for (std::size_t i = 0; i < fields; ++i)
        head += "X" + std::to_string(i) + ":" + std::string(fill, 'v') + "\r\n";
    return head + "\r\n";
}

// A logged-in head that counts `bytes` against the head's bound, as the server counts them (a
// Cookie's value twice), its bytes beyond the login's own in `filler`.
std::string headCounting(Filler filler, std::size_t bytes, std::size_t maxFields)
{
    if (filler == Filler::Target) {
        std::string head = headWith(0, 0, "/TDM.DWServerEventsT01_USUARI/ValidaUsuario?q=");
        return head.insert(head.find(" HTTP/1.1"), bytes - head.size(), 'v');
    }
    if (filler == Filler::Cookie) {
        // "Cookie: a=vv...\r\n", its value once more; an odd byte as a second blank.
        std::string head = headWith(0, 0);
        const std::size_t room = bytes - head.size() - std::string("Cookie: \r\n").size();
        return head.insert(head.size() - 2, "Cookie:" + std::string(1 + room % 2, ' ') +
                                                "a=" + std::string(room / 2 - 2, 'v') + "\r\n");
    }
    const std::size_t fields = filler == Filler::MostFields ? maxFields - OwnFields : 1;
    std::string head = headWith(fields, 0);
    head = headWith(fields, (bytes - head.size()) / fields);
    return head.insert(head.size() - 4, bytes - head.size(), 'v');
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
    void quietConnectionsAreClosedAtTheirDeadline();
    void slowSendersAreClosed_data();
    void slowSendersAreClosed();
    void pausesWithinTheDeadlinesAreWaitedFor_data();
    void pausesWithinTheDeadlinesAreWaitedFor();
    void answersAreCutOnlyWhenTheyStopMoving_data();
    void answersAreCutOnlyWhenTheyStopMoving();
    void bodiesBeyondWhatIsInFlightAreRefused();
    void announcedLengthsHoldNoMemory();
    void connectionsWithoutAccountLeaveRoom();
    void churnOfResetConnectionsKeepsServing();
    void decodingAndRepliesKeepToTheBound();
    void headsAtTheLimitsAreServed_data();
    void headsAtTheLimitsAreServed();
    void headsBeyondTheLimitsGet431_data();
    void headsBeyondTheLimitsGet431();
};

// A connection on which nothing arrives is closed once it has waited as long as the deadline of
// what it sent allows, counted from its opening: nothing, one byte, or a request line alone.
void TestHttpLimits::quietConnectionsAreClosedAtTheirDeadline()
{
    const srv::HttpLimits limits;
    InProcessHttp server(limits);
    using namespace std::chrono;
    const milliseconds idle = limits.connections.idle, head = limits.connections.head;
    const std::vector<std::pair<std::string, milliseconds>> sent = {
        {"", idle}, {"P", idle}, {"POST /a/b HTTP/1.1\r\n", head}};
    std::vector<pollfd> fds;
    for (const auto &[bytes, deadline] : sent) {
        fds.push_back({connectTo(server.port()), POLLIN, 0});
        QVERIFY(fds.back().fd >= 0);
        ::send(fds.back().fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    const auto opened = steady_clock::now();
    std::vector<milliseconds> closedAfter(sent.size(), milliseconds::max());
    // Bounded: twice the longest deadline.
    while (steady_clock::now() - opened < 2 * head &&
           std::count(closedAfter.begin(), closedAfter.end(), milliseconds::max()) > 0) {
        ::poll(fds.data(), fds.size(), 50);
        for (std::size_t i = 0; i < fds.size(); ++i) {
            char c;
            if (fds[i].fd >= 0 && fds[i].revents != 0 &&
                ::recv(fds[i].fd, &c, 1, MSG_DONTWAIT) <= 0) {
                closedAfter[i] = duration_cast<milliseconds>(steady_clock::now() - opened);
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    for (const pollfd &p : fds)
        if (p.fd >= 0)
            ::close(p.fd);
    qInfo("closed after %lld, %lld and %lld ms", qlonglong(closedAfter[0].count()),
          qlonglong(closedAfter[1].count()), qlonglong(closedAfter[2].count()));
    // Generous bounds on a busy machine: never before the deadline's most part, and not many
    // seconds after it.
    for (std::size_t i = 0; i < sent.size(); ++i)
        QVERIFY2(closedAfter[i] >= sent[i].second * 4 / 5 &&
                     closedAfter[i] <= sent[i].second + seconds(3),
                 qPrintable(QString("\"%1\": closed after %2 ms, deadline %3 ms")
                                .arg(QString::fromStdString(sent[i].first).trimmed())
                                .arg(closedAfter[i].count())
                                .arg(sent[i].second.count())));
}

// One byte every 50 ms keeps no connection open past its deadline (here 300 ms), whether it
// is still sending the head or the body.
void TestHttpLimits::slowSendersAreClosed_data()
{
    QTest::addColumn<QString>("start");
    QTest::newRow("head") << "POST /TDM.DWServerEventsT01_USUARI/ValidaUsuario HTTP/1.1\r\n";
    QTest::newRow("body") << QString::fromStdString(
        requestStart() + "Authorization: " + GoodAccount + "\r\nContent-Length: 1000\r\n\r\n{");
}

void TestHttpLimits::slowSendersAreClosed()
{
    QFETCH(QString, start);
    srv::HttpLimits limits;
    limits.connections.head = std::chrono::milliseconds(300);
    limits.connections.body = std::chrono::milliseconds(300);
    InProcessHttp server(limits);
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

// A pause longer than the wait between requests, inside a head or a body, is within their own
// deadlines: the request is answered (deadlines scaled down: 1 s between requests, 4 s for
// the head and the body, a pause of 2 s).
void TestHttpLimits::pausesWithinTheDeadlinesAreWaitedFor_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const std::string body = R"({"Usuario":"ADMIN","Senha":"ADMIN"})";
    const std::string line = requestStart();
    const std::string head =
        line + "Authorization: " + GoodAccount +
        "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    QTest::newRow("head") << QString::fromStdString(line)
                          << QString::fromStdString(head.substr(line.size()) + body);
    QTest::newRow("body") << QString::fromStdString(head + body.substr(0, 5))
                          << QString::fromStdString(body.substr(5));
}

void TestHttpLimits::pausesWithinTheDeadlinesAreWaitedFor()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    srv::HttpLimits limits;
    limits.connections.idle = std::chrono::milliseconds(1000);
    limits.connections.head = std::chrono::milliseconds(4000);
    limits.connections.body = std::chrono::milliseconds(4000);
    InProcessHttp server(limits);
    int fd = connectTo(server.port());
    QVERIFY(fd >= 0);
    const std::string first = before.toStdString(), rest = after.toStdString();
    ::send(fd, first.data(), first.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
    const std::string all = readToEnd(fd);
    QVERIFY2(all.rfind("HTTP/1.1 200", 0) == 0, all.c_str());
    QVERIFY(unframeReply(all.substr(all.find("\r\n\r\n") + 4)).find("\"1\"") != std::string::npos);
}

// A large answer read slowly is sent whole however long it takes, as long as it keeps
// moving; one that stops being read for longer than the stall is cut (stall here 1 s).
void TestHttpLimits::answersAreCutOnlyWhenTheyStopMoving_data()
{
    QTest::addColumn<int>("pauseMs"); // after the first bytes
    QTest::addColumn<bool>("whole");
    QTest::newRow("read steadily") << 0 << true;
    QTest::newRow("reading stops") << 3000 << false;
}

void TestHttpLimits::answersAreCutOnlyWhenTheyStopMoving()
{
    QFETCH(int, pauseMs);
    QFETCH(bool, whole);
    srv::HttpLimits limits;
    limits.connections.writeStall = std::chrono::milliseconds(1000);
    InProcessHttp server(limits);
    // 800,000 rows of numbers that compress poorly: about 9 MB of answer, beyond what the
    // sockets' buffers hold.
    const std::string body = R"({"Flag":99,"Usuario":"ADMIN","Filtro":"with recursive c(x) as )"
                             R"((select 1 union all select x + 1 from c where x < 800000) )"
                             R"(select (x * 2654435761) % 4294967291 as a, )"
                             R"((x * x * 40503) % 1000000007 as b from c"})";
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // A small window: the answer waits on the server's side, not in this socket.
    const int window = 65536;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(server.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    const std::string request =
        requestStart("/TDM.DWServerEventsTAB_GERAL/Consulta") + "Authorization: " + GoodAccount +
        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // Building the answer may take long in a sanitized build on a busy machine; a cut ends
    // the reading at once anyway.
    timeval limit{120, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string got;
    std::vector<char> buf(65536);
    std::size_t total = std::string::npos;
    bool paused = false;
    // 256 KB every 100 ms: several times the stall in all, never a stall.
    for (std::size_t tick = 0; total == std::string::npos || got.size() < total;) {
        const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
        if (n <= 0)
            break;
        got.append(buf.data(), std::size_t(n));
        const auto headEnd = got.find("\r\n\r\n");
        if (total == std::string::npos && headEnd != std::string::npos) {
            const auto at = got.find("Content-Length: ");
            QVERIFY2(at < headEnd, got.substr(0, headEnd).c_str());
            total = headEnd + 4 + std::stoul(got.substr(at + 16));
        }
        if (!paused && pauseMs > 0) {
            paused = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        if ((tick += std::size_t(n)) >= 262144) {
            tick = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ::close(fd);
    QVERIFY(total != std::string::npos);
    QVERIFY2(total > (std::size_t(8) << 20), qPrintable(QString::number(total)));
    QCOMPARE(got.size() == total, whole);
}

// What the server holds at once is bounded: a body that would exceed it is refused before it
// is read, with a reason the client shows, and the server keeps answering.
void TestHttpLimits::bodiesBeyondWhatIsInFlightAreRefused()
{
    srv::HttpLimits limits;
    limits.maxInFlight = 4096;
    InProcessHttp server(limits);
    auto post = [&](const std::string &body) {
        int fd = connectTo(server.port());
        std::string req = requestStart() + "Authorization: " + GoodAccount +
                          "\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body;
        ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        const std::string all = readToEnd(fd);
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
    InProcessHttp server(limits);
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
    limits.connections.maxConnections = 200;
    limits.connections.maxWithoutAccount = 150;
    InProcessHttp server(limits);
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

// Connections opened, given a request line and reset, faster than they can be cleaned up,
// far beyond the limit: the server goes on serving and stops normally afterwards.
void TestHttpLimits::churnOfResetConnectionsKeepsServing()
{
    srv::HttpLimits limits;
    limits.connections.maxConnections = 4;
    limits.connections.maxWithoutAccount = 2;
    limits.ioThreads = 1;
    InProcessHttp server(limits);
    std::atomic<bool> done{false};
    std::vector<std::thread> flood;
    for (int t = 0; t < 8; ++t)
        flood.emplace_back([&] {
            const linger reset{1, 0};
            for (int i = 0; !done && i < 20000; ++i) {
                const int fd = connectTo(server.port());
                if (fd < 0)
                    continue;
                ::send(fd, "POST /a/b HTTP/1.1\r\n", 20, MSG_NOSIGNAL);
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::close(fd);
            }
        });
    int answered = 0;
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(100);
        try {
            answered += login(server.port()) == "1";
        } catch (const TransportError &e) {
            qWarning("%s", e.what());
        }
    }
    done = true;
    for (auto &t : flood)
        t.join();
    // Under the flood a login may lose its connection to make room, also while the flood's
    // last connections are still being taken; then logins are answered again.
    qInfo("%d of 20 logins answered during the flood", answered);
    std::string after;
    for (int i = 0; i < 100 && after != "1"; ++i) {
        try {
            after = login(server.port());
        } catch (const TransportError &) {
            QTest::qWait(200);
        }
    }
    QCOMPARE(after, std::string("1"));
}

// What a request takes beside its body (the datasets read from it, its reply's text and
// compression) counts against the same bound: a body that fits but whose rows do not, and a
// query whose reply does not, are refused with the reason, and small calls go on.
void TestHttpLimits::decodingAndRepliesKeepToTheBound()
{
    srv::HttpLimits limits;
    limits.maxInFlight = std::size_t(8) << 20;
    InProcessHttp server(limits);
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

// A head of the most bytes is read however they are laid out (a target with a query is read and
// answered 404); one byte more is answered 431.
void TestHttpLimits::headsAtTheLimitsAreServed_data()
{
    QTest::addColumn<Filler>("filler");
    QTest::addColumn<int>("served");
    QTest::newRow("in the most fields") << Filler::MostFields << 200;
    QTest::newRow("in one line") << Filler::OneLine << 200;
    QTest::newRow("in the target") << Filler::Target << 404;
    QTest::newRow("in a cookie") << Filler::Cookie << 200;
}

void TestHttpLimits::headsAtTheLimitsAreServed()
{
    QFETCH(Filler, filler);
    QFETCH(int, served);
    const srv::HttpLimits limits;
    InProcessHttp server(limits);
    const std::string head = headCounting(filler, limits.maxHead, limits.maxHeadFields);
    QCOMPARE(statusOf(server.port(), head), served);
    QCOMPARE(
        statusOf(server.port(), headCounting(filler, limits.maxHead + 1, limits.maxHeadFields)),
        431);
}

// Every head beyond a limit is answered 431, also one that fills the HTTP library's memory for
// the connection so exactly that no answer fits beside it: many short lines, a cookie of many
// pairs (the library keeps each as a field), one long line, or a long target with query
// arguments (one longer than the library holds at all is answered 414 by the library).
void TestHttpLimits::headsBeyondTheLimitsGet431_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("steps");
    QTest::newRow("short lines") << "line" << 1 << 1500;
    QTest::newRow("cookie pairs") << "pair" << 1 << 1500;
    QTest::newRow("one long line") << "byte" << 23 << 3000;
    QTest::newRow("long target") << "target" << 23 << 3000;
}

void TestHttpLimits::headsBeyondTheLimitsGet431()
{
    QFETCH(QString, what);
    QFETCH(int, step);
    QFETCH(int, steps);
    const srv::HttpLimits limits;
    InProcessHttp server(limits);
    QStringList unanswered;
    for (int i = 1; i <= steps; ++i) {
        const std::size_t n = std::size_t(i * step);
        std::string head;
        if (what == "line") {
            head = headWith(limits.maxHeadFields - OwnFields + n, 0);
        } else if (what == "pair") {
            std::string cookie = "a=1";
            for (std::size_t p = 0; p < limits.maxHeadFields + n; ++p)
                cookie += "; a=1";
            head = headWith(0, 0);
            head.insert(head.size() - 2, "Cookie: " + cookie + "\r\n");
        } else if (what == "byte") {
            head = headWith(1, limits.maxHead + n);
        } else {
            std::string target = "/TDM.DWServerEventsT01_USUARI/ValidaUsuario?";
            for (std::size_t a = 1; a < srv::http::MaxQueryArguments; ++a)
                target += "a=1&";
            head = headWith(0, 0, target + "z=" + std::string(limits.maxHead + n, 'v'));
        }
        const int status = statusOf(server.port(), head);
        if (status != 431 && !(what == "target" && status == 414) && unanswered.size() < 20)
            unanswered << QString("%1 more: %2").arg(n).arg(status);
    }
    QVERIFY2(unanswered.isEmpty(), qPrintable(unanswered.join(", ")));
}

KTEST_GUILESS_MAIN(TestHttpLimits)
#include "tst_httplimits.moc"
