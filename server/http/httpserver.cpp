#include "server/http/httpserver.h"
#include "protocol/account.h"
#include "protocol/jsontext.h"
#include "protocol/workpool.h"
#include "server/http/requesthead.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace srv {

namespace {

using Clock = std::chrono::steady_clock;
using http::RequestHead;

// Requests and answers of this size or more give their memory back once they are done.
constexpr std::size_t LargeBytes = std::size_t(1) << 20;

// The header the client library sends for the account, compared byte for byte.
const std::string &expectedAuthorization()
{
    static const std::string value = [] {
        std::string v = "Basic ";
        proto::json::appendBase64(v, std::string(proto::ServerUser) + ":" +
                                  std::string(proto::ServerPassword));
        return v;
    }();
    return value;
}

const char *statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    default:
        return "Service Unavailable";
    }
}

std::string response(int status, std::string_view body, bool keepAlive)
{
    std::string r = "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) + "\r\n";
    if (status == 401)
        r += "WWW-Authenticate: Basic realm=\"ServerKelvadro1\"\r\n";
    if (!body.empty())
        r += "Content-Type: application/octet-stream\r\n";
    r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    r += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    r.append(body);
    return r;
}

// "/group/event": two non-empty segments.
bool splitPath(const std::string &path, std::string &group, std::string &event)
{
    if (path.size() < 4 || path[0] != '/')
        return false;
    const auto slash = path.find('/', 1);
    if (slash == std::string::npos || slash == 1 || slash + 1 >= path.size() ||
        path.find('/', slash + 1) != std::string::npos)
        return false;
    group = path.substr(1, slash - 1);
    event = path.substr(slash + 1);
    return true;
}

std::string framedResposta(const std::string &text)
{
    return proto::frameReply(proto::encodeParams({{"Resposta", text}}));
}

// The body of a 200 answer to one event; a failure to build it is a 500.
std::string answerEvent(Server &server, const std::string &group, const std::string &event,
                        const std::string &body, int &status)
{
    status = 200;
    try {
        const proto::EventDef *ev = proto::findEvent(group, event);
        if (!ev)
            return framedResposta("Evento desconhecido: " + group + "/" + event + ".");
        proto::Params in;
        // A body that is not a valid parameter object is answered with HTTP 200 and the
        // reason in "Resposta", like any other refusal, so the client shows it to the user
        // instead of a bare transport error.
        try {
            in = proto::decodeParams(body.empty() ? std::string_view("{}") : body, *ev,
                                     proto::Direction::In);
        } catch (const std::exception &e) {
            return framedResposta(std::string("Parâmetros inválidos: ") + e.what());
        }
        return server.framedReply(group, event, in);
    } catch (const std::exception &) {
        status = 500;
        return {};
    }
}

} // namespace

struct HttpServer::Impl {
    struct Conn {
        int fd = -1;
        std::uint64_t id = 0;
        // Draining: the answer is out and our side shut; what the client still sends is read
        // and dropped, so that closing does not reset the connection before it has read the
        // answer (it may still be sending a body that was refused).
        enum class State { Head, Body, Working, Writing, Draining } state = State::Head;
        bool registered = false; // in the epoll set (not while a worker has the request)
        std::string in;
        bool started = false; // a byte of the current request has arrived
        RequestHead head;
        std::string out;
        std::size_t outAt = 0;
        bool keepAlive = true;
        int served = 0;
        std::size_t reserved = 0; // bytes counted against maxInFlight
        Clock::time_point deadline;
    };
    struct Job {
        std::uint64_t conn;
        std::string group, event, body;
        bool keepAlive;
    };
    struct Done {
        std::uint64_t conn;
        std::string bytes;
        bool keepAlive;
    };

    // The wake-up descriptor exists before any thread may call stop(), even one that runs
    // while listen() is starting.
    explicit Impl(HttpLimits l)
        : limits(l), epollFd(epoll_create1(EPOLL_CLOEXEC)),
          wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {}

    HttpLimits limits;
    std::atomic<Server *> server{nullptr};
    int listenFd = -1;
    int epollFd = -1;
    int wakeFd = -1;
    std::atomic<bool> stopping{false};

    // I/O thread only.
    std::unordered_map<std::uint64_t, std::unique_ptr<Conn>> conns;
    std::uint64_t nextId = 1;
    std::size_t inFlight = 0;

    std::mutex jobMutex;
    std::condition_variable jobReady;
    std::deque<Job> jobs;
    bool workersQuit = false;
    std::mutex doneMutex;
    std::vector<Done> done;
    std::vector<std::thread> workers;

    void wake()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
    }

    void watch(Conn &c, std::uint32_t events)
    {
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = c.id;
        epoll_ctl(epollFd, c.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &ev);
        c.registered = true;
    }

    // While a worker has the request nothing is read; a hang-up is found when answering.
    void unwatch(Conn &c)
    {
        if (c.registered)
            epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
        c.registered = false;
    }

    void release(Conn &c)
    {
        inFlight -= c.reserved;
        c.reserved = 0;
    }

    void close(Conn &c)
    {
        release(c);
        unwatch(c);
        ::close(c.fd);
        conns.erase(c.id); // c is gone
    }

    void accept()
    {
        for (;;) {
            sockaddr_storage addr{};
            socklen_t len = sizeof addr;
            int fd = ::accept4(listenFd, reinterpret_cast<sockaddr *>(&addr), &len,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            if (conns.size() >= limits.maxConnections) {
                ::close(fd);
                continue;
            }
            int yes = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto c = std::make_unique<Conn>();
            c->fd = fd;
            c->id = nextId++;
            c->deadline = Clock::now() + limits.idleDeadline;
            watch(*c, EPOLLIN | EPOLLRDHUP);
            conns.emplace(c->id, std::move(c));
        }
    }

    // Answers without reading further and closes the connection once the answer is out.
    void refuse(Conn &c, int status, std::string_view body = {})
    {
        c.in.clear();
        send(c, response(status, body, false), false);
    }

    void send(Conn &c, std::string bytes, bool keepAlive)
    {
        release(c);
        c.reserved = bytes.size();
        inFlight += c.reserved;
        c.out = std::move(bytes);
        c.outAt = 0;
        c.keepAlive = keepAlive;
        c.state = Conn::State::Writing;
        c.deadline = Clock::now() + limits.writeDeadline;
        write(c);
    }

    void write(Conn &c)
    {
        while (c.outAt < c.out.size()) {
            ssize_t n = ::send(c.fd, c.out.data() + c.outAt, c.out.size() - c.outAt,
                               MSG_NOSIGNAL);
            if (n > 0) {
                c.outAt += std::size_t(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                watch(c, EPOLLOUT);
                return;
            }
            if (n < 0 && errno == EINTR)
                continue;
            close(c);
            return;
        }
        const bool large = c.out.size() >= LargeBytes;
        std::string().swap(c.out);
        if (large)
            proto::WorkPool::shared().giveBackMemory();
        release(c);
        ++c.served;
        if (!c.keepAlive || c.served >= limits.keepAliveMax || stopping) {
            ::shutdown(c.fd, SHUT_WR);
            c.in.clear();
            c.state = Conn::State::Draining;
            c.deadline = Clock::now() + std::chrono::seconds(2);
            watch(c, EPOLLIN | EPOLLRDHUP);
            return;
        }
        c.state = Conn::State::Head;
        c.started = false;
        c.deadline = Clock::now() + limits.idleDeadline;
        watch(c, EPOLLIN | EPOLLRDHUP);
        if (!c.in.empty())
            process(c); // a request sent before this answer (pipelining)
    }

    void read(Conn &c)
    {
        char buf[65536];
        if (c.state == Conn::State::Draining) {
            ssize_t n;
            while ((n = ::recv(c.fd, buf, sizeof buf, 0)) > 0) {
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                close(c);
            return;
        }
        for (;;) {
            std::size_t want = sizeof buf;
            if (c.state == Conn::State::Body)
                want = c.in.size() >= c.head.contentLength
                           ? 0
                           : std::min(want, std::size_t(c.head.contentLength) - c.in.size());
            else if (c.state != Conn::State::Head)
                return;
            if (want == 0)
                break;
            ssize_t n = ::recv(c.fd, buf, want, 0);
            if (n > 0) {
                c.in.append(buf, std::size_t(n));
                if (c.state == Conn::State::Head && c.in.size() > limits.maxHead)
                    break;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n < 0 && errno == EINTR)
                continue;
            close(c); // the client went away
            return;
        }
        process(c);
    }

    // Moves the connection on with what it has received.
    void process(Conn &c)
    {
        if (c.state == Conn::State::Head) {
            c.head = http::parseRequestHead(c.in, limits.maxHead);
            switch (c.head.status) {
            case RequestHead::Status::Incomplete:
                // The head's deadline runs from its first byte, read just now or sent before
                // the previous answer.
                if (!c.in.empty() && !c.started) {
                    c.started = true;
                    c.deadline = Clock::now() + limits.headDeadline;
                }
                return;
            case RequestHead::Status::TooLarge:
                return refuse(c, 431);
            case RequestHead::Status::Bad:
                return refuse(c, 400);
            case RequestHead::Status::Complete:
                break;
            }
            if (c.head.authorization != expectedAuthorization())
                return refuse(c, 401);
            if (c.head.contentLength > limits.maxBody)
                return refuse(c, 413);
            if (inFlight + c.head.contentLength > limits.maxInFlight)
                return refuse(c, 200,
                              framedResposta("O servidor está sem memória livre para este "
                                             "pedido agora. Tente de novo em instantes."));
            c.in.erase(0, c.head.length);
            // Room for the whole body at once (counted against maxInFlight just below), so that
            // it is not copied over and over while it grows.
            c.in.reserve(std::size_t(c.head.contentLength));
            c.reserved = std::size_t(c.head.contentLength);
            inFlight += c.reserved;
            c.state = Conn::State::Body;
            const auto perByte = std::chrono::duration<double>(
                double(c.head.contentLength) / double(limits.bodyBytesPerSecond));
            c.deadline = Clock::now() + limits.bodyDeadline +
                         std::chrono::duration_cast<std::chrono::milliseconds>(perByte);
        }
        if (c.state != Conn::State::Body || c.in.size() < c.head.contentLength)
            return;

        // The body is handed over, not copied: a large one is not held twice, nor kept by
        // the connection afterwards.
        std::string body;
        if (c.in.size() == c.head.contentLength) {
            body = std::move(c.in);
            c.in = std::string();
        } else {
            body = c.in.substr(0, std::size_t(c.head.contentLength));
            c.in.erase(0, std::size_t(c.head.contentLength));
            c.in.shrink_to_fit();
        }
        std::string group, event;
        if (c.head.method != "POST" && c.head.method != "GET")
            return refuse(c, 405);
        if (!splitPath(c.head.path, group, event))
            return refuse(c, 404);
        if (!server.load())
            return refuse(c, 503);
        c.state = Conn::State::Working;
        unwatch(c);
        // The answer that ends a connection says so: a client that reuses it would otherwise
        // write its next request into a closed socket.
        const bool keepAlive =
            c.head.keepAlive && c.served + 1 < limits.keepAliveMax && !stopping;
        {
            std::lock_guard lock(jobMutex);
            jobs.push_back(
                Job{c.id, std::move(group), std::move(event), std::move(body), keepAlive});
        }
        jobReady.notify_one();
    }

    void work()
    {
        for (;;) {
            bool freedLarge = false;
            Job job;
            {
                std::unique_lock lock(jobMutex);
                jobReady.wait(lock, [&] { return workersQuit || !jobs.empty(); });
                if (jobs.empty())
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            int status = 200;
            std::string body = answerEvent(*server.load(), job.group, job.event, job.body, status);
            if (job.body.size() >= LargeBytes || body.size() >= LargeBytes)
                freedLarge = true;
            std::string().swap(job.body);
            // What a large request or answer left on the heap goes back to the system.
            if (freedLarge)
                proto::WorkPool::shared().giveBackMemory();
            Done d{job.conn, response(status, body, job.keepAlive), job.keepAlive};
            {
                std::lock_guard lock(doneMutex);
                done.push_back(std::move(d));
            }
            wake();
        }
    }

    void collectDone()
    {
        std::vector<Done> ready;
        {
            std::lock_guard lock(doneMutex);
            ready.swap(done);
        }
        for (Done &d : ready) {
            auto it = conns.find(d.conn);
            if (it == conns.end())
                continue; // the client left meanwhile
            send(*it->second, std::move(d.bytes), d.keepAlive);
        }
    }

    void expire(Clock::time_point now)
    {
        std::vector<Conn *> late;
        for (auto &[id, c] : conns) {
            if (c->state == Conn::State::Working)
                continue;
            // Stopping: connections waiting for a request are closed at once.
            bool idle = c->state == Conn::State::Head && !c->started && c->in.empty();
            if (now >= c->deadline || (stopping && idle))
                late.push_back(c.get());
        }
        for (Conn *c : late)
            close(*c);
    }

    bool busy() const
    {
        for (auto &[id, c] : conns)
            if (c->state == Conn::State::Working || c->state == Conn::State::Writing)
                return true;
        return false;
    }

    bool run()
    {
        if (epollFd < 0 || wakeFd < 0 || listenFd < 0)
            return false;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = 0; // connection ids start at 1
        epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &ev);
        ev.data.u64 = ~std::uint64_t(0);
        epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &ev);
        for (int i = 0; i < limits.workers; ++i)
            workers.emplace_back([this] { work(); });

        bool listening = true;
        Clock::time_point stopBy{};
        std::vector<epoll_event> events(256);
        for (;;) {
            const int n = epoll_wait(epollFd, events.data(), int(events.size()), 50);
            for (int i = 0; i < n; ++i) {
                const std::uint64_t id = events[std::size_t(i)].data.u64;
                if (id == 0) {
                    std::uint64_t count;
                    [[maybe_unused]] auto r = ::read(wakeFd, &count, sizeof count);
                    continue;
                }
                if (id == ~std::uint64_t(0)) {
                    if (listening)
                        accept();
                    continue;
                }
                auto it = conns.find(id);
                if (it == conns.end())
                    continue;
                Conn &c = *it->second;
                const std::uint32_t what = events[std::size_t(i)].events;
                if (c.state == Conn::State::Writing && (what & EPOLLOUT))
                    write(c);
                else if (c.state == Conn::State::Writing && (what & (EPOLLHUP | EPOLLERR)))
                    close(c);
                else if (c.state != Conn::State::Writing)
                    read(c);
            }
            collectDone();
            const auto now = Clock::now();
            if (stopping && listening) {
                listening = false;
                epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
                ::close(listenFd);
                listenFd = -1;
                stopBy = now + limits.stopGrace;
            }
            expire(now);
            if (!listening && (!busy() || now >= stopBy))
                break;
        }
        {
            std::lock_guard lock(jobMutex);
            workersQuit = true;
        }
        jobReady.notify_all();
        for (auto &t : workers)
            t.join();
        workers.clear();
        while (!conns.empty())
            close(*conns.begin()->second);
        return true;
    }
};

HttpServer::HttpServer(HttpLimits limits) : m(std::make_unique<Impl>(limits)) {}

HttpServer::~HttpServer()
{
    if (m->listenFd >= 0)
        ::close(m->listenFd);
    if (m->epollFd >= 0)
        ::close(m->epollFd);
    if (m->wakeFd >= 0)
        ::close(m->wakeFd);
}

void HttpServer::setServer(Server *server)
{
    m->server = server;
}

int HttpServer::bind(const std::string &host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      a->ai_protocol);
        if (fd < 0)
            continue;
        // Only SO_REUSEADDR: a second server on a taken port must fail to bind.
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // A burst of connections (a client opening its look-ups in parallel, several users at
        // once) must not overflow the queue of connections not yet accepted.
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0)
        return -1;
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    m->listenFd = fd;
    if (addr.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6 *>(&addr)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in *>(&addr)->sin_port);
}

bool HttpServer::listen()
{
    return m->run();
}

void HttpServer::stop()
{
    m->stopping = true;
    if (m->wakeFd >= 0)
        m->wake();
}

} // namespace srv
