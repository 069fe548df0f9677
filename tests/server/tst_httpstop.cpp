// The HTTP side's stop under load: the real program stopped by a signal while keep-alive
// clients send requests back to back, a stop while bodies are still arriving, and a stop
// that keeps its listening socket for the program taking over. Whatever the moment, the
// program exits with 0, every answer a client receives is whole, and nothing is left
// waiting.
#include "protocol/message.h"
#include "protocol/tablecodes.h"
#include "server/http/httpserver.h"
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QTest>

#include "tests/server/basicauth.h"
#include "tests/server/rawsocket.h"
#include <atomic>
#include <csignal>
#include <strings.h>
#include <thread>
#include <vector>

using namespace proto;

namespace {

const std::string Login = R"({"Usuario":"ADMIN","Senha":"ADMIN"})";

std::string loginRequest()
{
    return "POST /" + std::string(GroupUsuarios) + "/" + std::string(EvValidaUsuario) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + GoodAccount +
           "\r\nContent-Length: " + std::to_string(Login.size()) + "\r\n\r\n" + Login;
}

// Clients on raw keep-alive sockets sending logins back to back, so that every byte of every
// answer is seen: an answer cut short is told apart from a connection closed between answers.
class Hammer {
public:
    Hammer(std::atomic<int> &port, int clients) : m_port(port)
    {
        for (int i = 0; i < clients; ++i)
            m_threads.emplace_back([this] { client(); });
    }
    ~Hammer() { end(); }

    void end()
    {
        m_done = true;
        for (auto &t : m_threads)
            if (t.joinable())
                t.join();
    }
    // Until `n` answers more than now have come (at most 10 s).
    void waitForAnswers(int n)
    {
        const int until = answered + n;
        for (int i = 0; i < 2000 && answered < until; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::atomic<int> answered{0}; // whole, with the login's answer
    std::atomic<int> refused{0};  // whole, with the reason of a stop
    std::atomic<int> broken{0};   // cut short, unreadable or never ending
    std::string firstProblem;

private:
    void problem(const std::string &what)
    {
        if (broken++ == 0)
            firstProblem = what;
    }

    void client()
    {
        const std::string request = loginRequest();
        int fd = -1;
        while (!m_done) {
            if (fd < 0 && (fd = connectTo(m_port)) < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                ssize_t(request.size())) {
                ::close(fd);
                fd = -1;
                continue;
            }
            bool keep = false;
            if (!readAnswer(fd, keep) || !keep) {
                ::close(fd);
                fd = -1;
            }
        }
        if (fd >= 0)
            ::close(fd);
    }

    // One answer; false once the connection has ended.
    bool readAnswer(int fd, bool &keep)
    {
        std::string got;
        char buf[16384];
        std::size_t headEnd = std::string::npos;
        std::size_t total = std::string::npos;
        while (total == std::string::npos || got.size() < total) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    problem("no answer within 10 s");
                else if (!got.empty())
                    problem("an answer cut after " + std::to_string(got.size()) + " bytes");
                return false;
            }
            got.append(buf, std::size_t(n));
            if (headEnd == std::string::npos &&
                (headEnd = got.find("\r\n\r\n")) != std::string::npos) {
                const auto at = QByteArray::fromStdString(got.substr(0, headEnd))
                                    .toLower()
                                    .indexOf("content-length: ");
                total = at < 0 ? headEnd + 4
                               : headEnd + 4 + std::stoul(got.substr(std::size_t(at) + 16));
            }
        }
        const std::string head =
            QByteArray::fromStdString(got.substr(0, headEnd)).toLower().toStdString();
        keep = head.find("connection: close") == std::string::npos;
        if (head.rfind("http/1.1 200", 0) != 0) {
            problem(got.substr(0, headEnd));
            return false;
        }
        try {
            const std::string payload = unframeReply(got.substr(headEnd + 4, total - headEnd - 4));
            if (payload.find("\"1\"") != std::string::npos)
                ++answered;
            else if (payload.find("sendo encerrado") != std::string::npos)
                ++refused;
            else
                problem(payload);
        } catch (const std::exception &e) {
            problem(e.what());
        }
        return keep;
    }

    std::atomic<int> &m_port;
    std::atomic<bool> m_done{false};
    std::vector<std::thread> m_threads;
};

// Whether the server ended the connection within 10 s (a read gives end of file or an error).
bool endedByServer(int fd)
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return true;
        if (n < 0)
            return false;
    }
}

} // namespace

class TestHttpStop : public QObject {
    Q_OBJECT
private slots:
    void signalUnderLoad();
    void bodiesStillArrivingDoNotHoldTheStop();
    void aStopCanHandTheListeningSocketOver();
};

// A signal while twelve clients send requests back to back on kept connections, round after
// round: the program exits with 0 every time and every answer received is whole.
void TestHttpStop::signalUnderLoad()
{
    for (int round = 0; round < 12; ++round) {
        ServerProcess server;
        VERIFY_RUNNING(server);
        std::atomic<int> port{server.port()};
        Hammer clients(port, 12);
        clients.waitForAnswers(100 + 50 * round);
        // Far beyond what a stop takes: a failure bound, not a measure.
        const int exitCode = server.stop(SIGTERM, 30000);
        clients.end();
        QVERIFY2(clients.broken == 0, clients.firstProblem.c_str());
        QCOMPARE(exitCode, 0);
        QVERIFY(clients.answered > 0);
    }
}

// Bodies still arriving when the stop comes are not waited for: a client dripping a body of
// 256 MiB (minutes by its deadline) and one that sent part of 10 MiB are closed at once, and
// the program exits with 0 while the request already read is answered.
void TestHttpStop::bodiesStillArrivingDoNotHoldTheStop()
{
    ServerProcess server;
    VERIFY_RUNNING(server);
    auto startBody = [&](std::uint64_t length, std::size_t sent) {
        int fd = connectTo(server.port());
        const std::string head =
            "POST /" + std::string(GroupUsuarios) + "/" + std::string(EvValidaUsuario) +
            " HTTP/1.1\r\nAuthorization: " + GoodAccount +
            "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" + std::string(sent, ' ');
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        return fd;
    };
    const int dripping = startBody(std::uint64_t(256) << 20, 1);
    const int half = startBody(std::uint64_t(10) << 20, std::size_t(1) << 20);
    QVERIFY(dripping >= 0 && half >= 0);
    std::atomic<bool> done{false};
    std::thread drip([&] {
        // At most 10 minutes of a byte every 50 ms; the stop ends it much sooner.
        for (int i = 0; i < 12000 && !done; ++i) {
            if (::send(dripping, " ", 1, MSG_NOSIGNAL) != 1)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    std::atomic<int> port{server.port()};
    Hammer clients(port, 2);
    clients.waitForAnswers(20);
    // The grace for answers is 60 s: a stop that waited for either body would pass this bound.
    const int exitCode = server.stop(SIGTERM, 20000);
    done = true;
    drip.join();
    clients.end();
    QCOMPARE(exitCode, 0);
    QVERIFY(endedByServer(dripping));
    QVERIFY(endedByServer(half));
    ::close(dripping);
    ::close(half);
    QVERIFY2(clients.broken == 0, clients.firstProblem.c_str());
}

// A stop that keeps the listening socket, under load, round after round: each server's
// listen() returns with no request suspended, the socket stays open and accepts nothing, and
// the next server that adopts it answers the connections that waited meanwhile. The clients
// see only whole answers throughout.
void TestHttpStop::aStopCanHandTheListeningSocketOver()
{
    TestServer ts;
    auto current = std::make_unique<srv::HttpServer>();
    std::atomic<int> port{current->bind("127.0.0.1", 0)};
    QVERIFY(port > 0);
    current->setServer(&ts.server());
    std::thread serving([&] { current->listen(); });
    Hammer clients(port, 12);
    for (int round = 0; round < 8; ++round) {
        clients.waitForAnswers(200);
        current->stopAndKeepListening();
        serving.join();
        const int fd = current->takeListenSocket();
        QVERIFY(fd >= 0);
        // Queued by the system, not taken by anyone.
        const int waiting = connectTo(port);
        QVERIFY(waiting >= 0);
        const std::string request = loginRequest();
        ::send(waiting, request.data(), request.size(), MSG_NOSIGNAL);
        timeval shortWait{0, 300000};
        setsockopt(waiting, SOL_SOCKET, SO_RCVTIMEO, &shortWait, sizeof shortWait);
        char c;
        QCOMPARE(::recv(waiting, &c, 1, MSG_PEEK), ssize_t(-1));
        current = std::make_unique<srv::HttpServer>();
        QCOMPARE(current->adopt(fd), int(port));
        current->setServer(&ts.server());
        serving = std::thread([&] { current->listen(); });
        timeval longWait{10, 0};
        setsockopt(waiting, SOL_SOCKET, SO_RCVTIMEO, &longWait, sizeof longWait);
        QVERIFY(::recv(waiting, &c, 1, MSG_PEEK) == 1);
        ::close(waiting);
    }
    clients.waitForAnswers(200);
    current->stop();
    serving.join();
    clients.end();
    QVERIFY2(clients.broken == 0, clients.firstProblem.c_str());
}

KTEST_GUILESS_MAIN(TestHttpStop)
#include "tst_httpstop.moc"
