// The HTTP side's stop under load: the real program stopped by a signal while keep-alive
// clients send requests back to back, a stop while bodies are still arriving, and a hand-over
// to another server on the same listening socket. Whatever the moment, the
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
    void aHandOverFinishesTheRequestsItHas();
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

// A hand-over under load, round after round: the next server takes connections from the same
// listening socket while the current one finishes what it has, also requests whose head or body
// is still arriving, and its listen() returns once they are answered. The clients see only whole
// answers throughout.
void TestHttpStop::aHandOverFinishesTheRequestsItHas()
{
    TestServer ts;
    auto current = std::make_unique<srv::HttpServer>();
    std::atomic<int> port{current->bind("127.0.0.1", 0)};
    QVERIFY(port > 0);
    current->setServer(&ts.server());
    std::thread serving([server = current.get()] { server->listen(); });
    Hammer clients(port, 12);
    const std::string request = loginRequest();
    const std::size_t headEnd = request.find("\r\n\r\n") + 4;
    for (int round = 0; round < 6; ++round) {
        clients.waitForAnswers(200);
        // Part of the head, and the head with part of the body, taken by the current server.
        const std::size_t cuts[] = {headEnd / 2, headEnd + 5};
        int arriving[2];
        for (int i = 0; i < 2; ++i) {
            arriving[i] = connectTo(port);
            QVERIFY(arriving[i] >= 0);
            ::send(arriving[i], request.data(), cuts[i], MSG_NOSIGNAL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        auto next = std::make_unique<srv::HttpServer>();
        QCOMPARE(next->adopt(::dup(current->listenSocket())), int(port));
        next->setServer(&ts.server());
        std::thread nextServing([server = next.get()] { server->listen(); });
        current->handOver();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int i = 0; i < 2; ++i) {
            const std::string rest = request.substr(cuts[i]);
            QCOMPARE(::send(arriving[i], rest.data(), rest.size(), MSG_NOSIGNAL),
                     ssize_t(rest.size()));
            std::string got;
            char buf[4096];
            ssize_t n = 0;
            while ((n = ::recv(arriving[i], buf, sizeof buf, 0)) > 0)
                got.append(buf, std::size_t(n));
            ::close(arriving[i]);
            QVERIFY2(got.rfind("HTTP/1.1 200", 0) == 0, got.substr(0, 80).c_str());
            const std::string payload = unframeReply(got.substr(got.find("\r\n\r\n") + 4));
            QVERIFY2(payload.find("\"1\"") != std::string::npos, payload.c_str());
        }
        serving.join();
        current = std::move(next);
        serving = std::move(nextServing);
    }
    clients.waitForAnswers(200);
    current->stop();
    serving.join();
    clients.end();
    QVERIFY2(clients.broken == 0, clients.firstProblem.c_str());
}

KTEST_GUILESS_MAIN(TestHttpStop)
#include "tst_httpstop.moc"
