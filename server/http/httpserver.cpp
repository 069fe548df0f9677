#include "server/http/httpserver.h"
#include "protocol/memoryallowance.h"
#include "protocol/workpool.h"
#include "server/http/acceptor.h"
#include "server/http/connectiontable.h"
#include "server/http/head.h"
#include "server/http/headproof.h"
#include "server/http/ioload.h"
#include "server/http/jobqueue.h"
#include "server/http/request.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <microhttpd.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace srv {

namespace {

using http::Clock;

// Requests and answers of this size or more give their memory back once they are done.
constexpr std::size_t LargeBytes = std::size_t(1) << 20;
// A request without the account whose body is at most this long keeps its connection.
constexpr std::uint64_t SmallBody = 65536;
// Under a sanitizer the process holds the sanitizer's own memory too: no part of the server's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool MeasureUncounted = false;
#else
constexpr bool MeasureUncounted = true;
#endif
// More connections than the system gives descriptors (see run()).
constexpr unsigned NoLibraryLimit = 1u << 30;

const char *const NoMemory =
    "O servidor está sem memória livre para este pedido agora. Tente de novo em instantes.";
const char *const HeadTooLarge = "HTTP/1.1 431 Request Header Fields Too Large\r\n";
const char *const Refused =
    "O servidor está sendo encerrado e não atendeu este pedido. Tente de novo em instantes.";

std::string framedResposta(const std::string &text)
{
    return proto::frameReply(proto::encodeParams({{"Resposta", text}}));
}

// The body of a 200 answer to one event; a failure to build it is a 500.
std::string answerEvent(Server &server, const std::string &group, const std::string &event,
                        std::string &body, int &status)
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
            // The parameters' texts take no more than the body they are read from.
            proto::takeMemory(body.size());
            in = proto::decodeParams(body.empty() ? std::string_view("{}") : body, *ev,
                                     proto::Direction::In);
        } catch (const proto::MemoryExhausted &e) {
            return framedResposta(e.what());
        } catch (const std::exception &e) {
            return framedResposta(std::string("Parâmetros inválidos: ") + e.what());
        }
        // The parameters hold what the event needs; the body is not kept beside them.
        std::string().swap(body);
        return server.framedReply(group, event, in);
    } catch (const std::exception &) {
        status = 500;
        return {};
    }
}

// An answer's bytes, owned by the library's response until it is sent.
struct ReplyBytes {
    std::string bytes;
    static void release(void *p)
    {
        auto *r = static_cast<ReplyBytes *>(p);
        const bool large = r->bytes.size() >= LargeBytes;
        delete r;
        if (large)
            proto::WorkPool::shared().giveBackMemory();
    }
};

// Whether the client has closed the connection (or it has failed): nobody reads what is sent
// on it any more. A client that only stops sending is taken to have gone as well.
bool clientGone(int fd)
{
    pollfd p{fd, POLLRDHUP, 0};
    return fd >= 0 && ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// The port a socket is bound to, or -1.
int localPort(int fd)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return -1;
    if (addr.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6 *>(&addr)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in *>(&addr)->sin_port);
}

} // namespace

struct HttpServer::Impl {
    using Conn = http::ConnectionTable::Conn;
    using Sweep = http::ConnectionTable::Sweep;

    // One request, from its request line until the library is done with its answer.
    struct Request final : http::Job {
        Impl *impl = nullptr;
        Conn *conn = nullptr;
        MHD_Connection *mhd = nullptr;
        bool headRead = false;
        bool answered = false;
        bool headTooLarge = false; // answered 431
        bool counted = false;      // in answersOpen
        std::uint64_t length = 0;
        std::size_t held = 0;          // bytes counted in inFlight
        std::size_t replyCounted = 0;  // of them, the reply's (once made by work())
        bool dropBody = false;         // beyond the memory bound: the body is read and dropped
        bool withoutAccount = false;   // a short body read and dropped before the 401
        bool plainPath = false;        // the path as sent had no escapes (see isPlainPath)
        const char *pathEnd = nullptr; // in the library's buffer, where the path as sent ended
        std::string group, event, body;
        // Set by the worker before it resumes the connection.
        int status = 0;
        std::string reply;
        std::atomic<bool> replied{false};

        // On a worker, while the connection is suspended.
        void run() override
        {
            Impl &s = *impl;
            s.work(*this);
            // Counted before the library has it: a stop waits for this answer from here.
            s.countAnswer(*this);
            replied.store(true, std::memory_order_release);
            // From here the request belongs to the library's thread again.
            MHD_resume_connection(mhd);
            s.doneHanding();
        }
    };

    explicit Impl(HttpLimits l)
        : limits(l), table(l.connections, http::ConnectionTable::systemSocket())
    {}

    HttpLimits limits;
    // The head checks read where the library keeps a head's bytes: once proven (see run()).
    http::HeadReader readHead = http::readHead;
    bool byLayout = false;
    std::atomic<Server *> server{nullptr};
    int listenFd = -1;
    // One daemon of the library per I/O thread, so that the acceptor chooses the thread of
    // each connection (see IoLoad); its callbacks get its IoThread.
    struct IoThread {
        Impl *impl = nullptr;
        int index = 0;
        MHD_Daemon *daemon = nullptr;
    };
    std::vector<IoThread> io;
    std::unique_ptr<http::IoLoad> load;

    std::function<void()> onServing;
    std::mutex stopMutex;
    std::condition_variable stopWanted;
    bool stopRequested = false; // under stopMutex
    bool handOver = false;      // under stopMutex: another program serves now
    // Once set, no request is handed to the workers any more (see stopServing).
    std::atomic<bool> stopping{false};
    // Another program serves: the requests in progress are finished, not refused.
    std::atomic<bool> handingOver{false};
    // A stop came during a hand-over: it no longer waits for requests still arriving.
    std::atomic<bool> stopNow{false};
    // Answers from the moment they are made until the library is done with them (it reports
    // the end of every request whose answer it was given).
    std::atomic<int> answersOpen{0};

    void countAnswer(Request &r)
    {
        if (!r.counted) {
            r.counted = true;
            ++answersOpen;
        }
    }
    // Requests being answered, from hand() until the worker resumed their connection.
    std::atomic<int> handed{0};

    std::atomic<std::size_t> inFlight{0};
    // Of inFlight, room counted and not yet made (see proto::CountedRoom): not in the process.
    std::atomic<std::size_t> ahead{0};
    // What the process holds beside what is counted: freed memory the heap keeps, the threads'
    // stacks, the database's caches, what a request builds before it counts it. Measured as
    // the server serves and counted with the rest, so that the bound holds for the process's
    // memory, answers waiting for slow readers included.
    std::atomic<std::size_t> uncounted{0};
    // The least measured: what the process needs beside the counted memory, with no freed
    // memory kept (watchdog thread only).
    std::size_t leastUncounted = SIZE_MAX;

    http::ConnectionTable table;
    std::unique_ptr<http::JobQueue> jobs;
    std::unique_ptr<http::Acceptor> acceptor;

    std::mutex watchMutex;
    std::condition_variable watchEnd;
    bool watchQuit = false; // under watchMutex
    std::atomic<Sweep> sweepMode{Sweep::Deadlines};

    // Whether `counted` bytes counted and n more fit beside what the process holds uncounted.
    bool within(std::size_t counted, std::size_t n) const
    {
        const std::size_t after = counted + n;
        const std::size_t beside = uncounted.load(std::memory_order_relaxed);
        return after >= counted && after + beside >= after && after + beside <= limits.maxInFlight;
    }

    // Counts n more bytes held, unless that passes the bound.
    bool hold(std::size_t n)
    {
        std::size_t now = inFlight.load(std::memory_order_relaxed);
        do {
            if (!within(now, n))
                return false;
        } while (!inFlight.compare_exchange_weak(now, now + n));
        return true;
    }

    void measureUncounted()
    {
        if (!MeasureUncounted || !limits.boundsProcess)
            return;
        // Room made meanwhile is left out as not yet in the process, whichever look saw it so:
        // what the process holds beside the counted memory is then taken as more, never less.
        const std::size_t aheadBefore = ahead.load();
        const long resident = proto::WorkPool::residentBytes();
        const std::size_t counted = inFlight.load();
        const std::size_t inUse = counted - std::min(counted, std::max(aheadBefore, ahead.load()));
        uncounted =
            resident > 0 && std::size_t(resident) > inUse ? std::size_t(resident) - inUse : 0;
    }

    // Before memory is refused: the heap gives back the freed memory it keeps (it may be what
    // holds the bound) and the process is measured afresh. False when nothing was measured.
    bool giveBackAndMeasure()
    {
        if (!MeasureUncounted || !limits.boundsProcess)
            return false;
        proto::WorkPool::shared().giveBackMemoryNow();
        measureUncounted();
        return true;
    }

    // As hold(), and when that does not fit, again once the heap has given back what it keeps.
    bool holdGivingBack(std::size_t n)
    {
        // A large piece is measured afresh: many workers building at once grow the process
        // between two looks of the watchdog. (A small one is not worth reading the system's
        // figures for.)
        if (n >= LargeBytes)
            measureUncounted();
        return hold(n) || (giveBackAndMeasure() && hold(n));
    }

    // Whether n more bytes would fit, after the heap has given back what it keeps if need be.
    bool fitsGivingBack(std::size_t n)
    {
        return within(inFlight.load(), n) || (giveBackAndMeasure() && within(inFlight.load(), n));
    }

    // Freed memory the heap keeps beyond what answers reuse goes back to the system: answers
    // whose clients have gone leave nothing behind that the bound would count. On the watchdog.
    void giveBackKept()
    {
        if (!MeasureUncounted || !limits.boundsProcess)
            return;
        measureUncounted();
        const std::size_t now = uncounted.load();
        leastUncounted = std::min(leastUncounted, now);
        if (now > leastUncounted + std::size_t(proto::WorkPool::KeptResidentBytes))
            giveBackAndMeasure();
    }

    void letGo(Request &r)
    {
        inFlight -= r.held;
        r.held = 0;
    }

    // What decoding and answering one request take beside its body, from the same bound.
    // Small pieces always pass, so that a refusal can still be written.
    // A large piece is refused, too, once the client has gone: the answer is not built further.
    class Allowance final : public proto::MemoryAllowance {
    public:
        Allowance(Impl &s, int fd) : m_s(s), m_fd(fd) {}
        bool take(std::size_t n) override
        {
            if (n <= SmallBody)
                m_s.inFlight += n;
            else if (abandoned() || !m_s.holdGivingBack(n))
                return false;
            taken += n;
            return true;
        }
        bool giveBack(std::size_t n) override
        {
            m_s.inFlight -= n;
            taken -= n;
            return true;
        }
        void roomAhead(std::ptrdiff_t n) override { m_s.ahead += std::size_t(n); }
        bool abandoned() const override { return clientGone(m_fd); }
        std::atomic<std::size_t> taken{0};

    private:
        Impl &m_s;
        const int m_fd;
    };

    // --- the library's callbacks -------------------------------------------------------

    // What has arrived on a connection just taken, before the library reads it.
    enum class Arrived { Nothing, Bytes, RequestLine };
    static Arrived arrived(int fd)
    {
        char head[512];
        const ssize_t n = fd < 0 ? -1 : ::recv(fd, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
        if (n <= 0)
            return Arrived::Nothing;
        return std::memchr(head, '\n', std::size_t(n)) ? Arrived::RequestLine : Arrived::Bytes;
    }

    static void onConnection(void *cls, MHD_Connection *mhd, void **socketContext,
                             MHD_ConnectionNotificationCode code)
    {
        auto &thread = *static_cast<IoThread *>(cls);
        Impl &s = *thread.impl;
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo *info =
                MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_CONNECTION_FD);
            const int fd = info ? info->connect_fd : -1;
            const Arrived what = arrived(fd);
            const auto now = Clock::now();
            auto *c = s.table.open(fd, what == Arrived::RequestLine, now);
            // Taken without bytes only once the system stopped waiting for them: the wait
            // between requests started at the connection's opening.
            if (what == Arrived::Nothing)
                s.table.silentSince(c, now - http::AcceptDeferral);
            *socketContext = c;
            return;
        }
        // The library closes the socket only after this: the table never shuts down a
        // descriptor that another connection has taken.
        if (auto *c = static_cast<Conn *>(*socketContext))
            s.table.close(c);
        *socketContext = nullptr;
        s.load->release(thread.index);
    }

    // The request line has arrived: the rest of the head has its deadline from here, and the
    // library's own idle limit is off until the answer has gone.
    static void *onRequestLine(void *cls, const char *uri, MHD_Connection *mhd)
    {
        Impl &s = *static_cast<IoThread *>(cls)->impl;
        const MHD_ConnectionInfo *info =
            MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        auto *conn = info ? static_cast<Conn *>(info->socket_context) : nullptr;
        // Before the library decodes it in place. The path ends where the library cut the line
        // before the HTTP version, unless a NUL byte of its own ended it sooner.
        const std::string_view raw = uri ? std::string_view(uri) : std::string_view();
        // Taking many arguments apart fails in the library, and the rest of a head after a target
        // over the head's limit may leave it no room for an answer: it then neither answers nor
        // reports the request's end. Nothing of it is kept, and the answer is written here.
        const bool overLimit = raw.size() > s.limits.maxHead;
        if (overLimit || http::queryArguments(raw) > http::MaxQueryArguments) {
            sendRefusal(mhd, overLimit ? HeadTooLarge : "HTTP/1.1 414 URI Too Long\r\n");
            if (conn)
                s.table.refuse(conn);
            return nullptr;
        }
        auto *r = new Request;
        r->impl = &s;
        r->mhd = mhd;
        r->conn = conn;
        r->plainPath = http::isPlainPath(raw);
        r->pathEnd = raw.data() + raw.size();
        if (r->conn) {
            s.table.requestLine(r->conn, Clock::now());
            MHD_set_connection_option(mhd, MHD_CONNECTION_OPTION_TIMEOUT, 0u);
        }
        return r;
    }

    static void onCompleted(void *cls, MHD_Connection *mhd, void **reqCls,
                            MHD_RequestTerminationCode code)
    {
        Impl &s = *static_cast<IoThread *>(cls)->impl;
        auto *r = static_cast<Request *>(*reqCls);
        if (!r)
            return;
        s.letGo(*r);
        if (code == MHD_REQUEST_TERMINATED_WITH_ERROR && r->headTooLarge)
            sendHeadTooLarge(mhd);
        const bool large = r->body.capacity() >= LargeBytes;
        if (r->conn && code == MHD_REQUEST_TERMINATED_COMPLETED_OK) {
            s.table.answered(r->conn, Clock::now());
            MHD_set_connection_option(mhd, MHD_CONNECTION_OPTION_TIMEOUT, s.idleSeconds());
        }
        const bool counted = r->counted;
        delete r;
        *reqCls = nullptr;
        if (large)
            proto::WorkPool::shared().giveBackMemory();
        if (counted)
            --s.answersOpen;
    }

    // An answer the library will not write, written here before the connection closes: its
    // status line, then a head that ends the connection.
    static void sendRefusal(MHD_Connection *mhd, std::string_view statusLine)
    {
        const std::string text =
            std::string(statusLine) + "Connection: close\r\nContent-Length: 0\r\n\r\n";
        const MHD_ConnectionInfo *info =
            MHD_get_connection_info(mhd, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (info)
            (void)::send(info->connect_fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // A head that filled the library's memory for its connection leaves none for the answer's
    // head: the library ends the request without writing its 431.
    static void sendHeadTooLarge(MHD_Connection *mhd) { sendRefusal(mhd, HeadTooLarge); }

    static MHD_Result onRequest(void *cls, MHD_Connection *, const char *url, const char *method,
                                const char *version, const char *data, size_t *size, void **reqCls)
    {
        auto &thread = *static_cast<IoThread *>(cls);
        Impl &s = *thread.impl;
        auto *r = static_cast<Request *>(*reqCls);
        if (!r || r->answered)
            return MHD_NO;
        if (!r->headRead) {
            r->headRead = true;
            return s.begin(*r, url, method, version);
        }
        if (*size > 0) {
            s.receive(*r, data, *size);
            *size = 0;
            return MHD_YES;
        }
        if (r->replied.load(std::memory_order_acquire))
            return s.answer(*r, r->status, std::move(r->reply));
        if (r->withoutAccount)
            return s.answer(*r, 401, {});
        if (r->dropBody)
            return s.answer(*r, 200, framedResposta(NoMemory));
        return s.hand(*r, thread.index);
    }

    unsigned idleSeconds() const
    {
        return unsigned(std::max<std::int64_t>(1, (limits.connections.idle.count() + 999) / 1000));
    }

    // --- a request's steps ---------------------------------------------------------------

    // The head has arrived whole: refusals that need no body, then the body's deadline.
    MHD_Result begin(Request &r, const char *url, const char *method, const char *version)
    {
        const http::Head head =
            readHead({r.mhd, method, version, r.pathEnd, limits.maxHead}, byLayout);
        if (head.bytes + head.cookieBytes > limits.maxHead || head.fields > limits.maxHeadFields) {
            r.headTooLarge = true;
            return answer(r, 431, {});
        }
        // Bodies travel with one length here; anything else could hide a request in a body.
        const std::optional<std::uint64_t> length = head.lengths.length();
        if (head.malformed || head.transferEncoding || !length)
            return answer(r, 400, {});
        const char *auth = nullptr;
        size_t authSize = 0;
        if (head.authorizations != 1 ||
            MHD_lookup_connection_value_n(r.mhd, MHD_HEADER_KIND, "Authorization", 13, &auth,
                                          &authSize) != MHD_YES ||
            !http::isServerAccount(std::string_view(auth, authSize))) {
            // A short body is read and dropped, so the connection can go on; a longer one is
            // not read for a client without the account.
            if (*length > SmallBody)
                return answer(r, 401, {});
            r.withoutAccount = true;
            r.dropBody = true;
            return MHD_YES;
        }
        if (r.conn)
            table.accountShown(r.conn);
        // A stop answers the requests already read, not new ones; a hand-over serves those that
        // arrive on connections it has accepted, so that no call fails.
        if (stopping.load() && !handingOver.load())
            return answer(r, 200, framedResposta(Refused));
        if (*length > limits.maxBody)
            return answer(r, 413, {});
        r.length = *length;
        if (std::strcmp(method, "POST") != 0 && std::strcmp(method, "GET") != 0)
            return answer(r, 405, {});
        // The library has decoded the path: it must be the one the request line carried.
        if (!r.plainPath || !head.pathAsSent || !http::splitPath(url, r.group, r.event))
            return answer(r, 404, {});
        if (!server.load())
            return answer(r, 503, {});
        // Memory is counted as the body arrives; one that cannot fit even now is read and
        // dropped, and refused once read, so that the client gets the reason and not a reset.
        if (!fitsGivingBack(std::size_t(r.length)))
            r.dropBody = true;
        if (r.conn)
            table.bodyExpected(r.conn, r.length, Clock::now());
        return MHD_YES;
    }

    void receive(Request &r, const char *data, std::size_t n)
    {
        if (r.dropBody)
            return;
        if (!holdGivingBack(n)) {
            r.dropBody = true;
            letGo(r);
            std::string().swap(r.body);
            return;
        }
        r.held += n;
        // Room for the whole body at once, so that it is not copied while it grows; its
        // pages are only taken as they fill.
        if (r.body.empty())
            r.body.reserve(std::size_t(r.length));
        r.body.append(data, n);
    }

    // The body is whole: answered on this I/O thread when its connection is the only one there
    // (no thread is woken, none waits for one), else by a worker while the connection waits.
    MHD_Result hand(Request &r, int thread)
    {
        ++handed;
        // An answer is counted before the request stops counting as handed: a stop never sees
        // neither while an answer is on its way.
        if (stopping.load() && !handingOver.load()) {
            countAnswer(r);
            doneHanding();
            return answer(r, 200, framedResposta(Refused));
        }
        if (r.conn && !table.startWork(r.conn)) {
            doneHanding();
            return MHD_NO;
        }
        // Once stopping, the workers may be gone: a request of a hand-over is answered here.
        const bool handingOverNow = stopping.load();
        if (handingOverNow || load->answerHere(thread)) {
            work(r);
            if (!handingOverNow)
                load->answered(thread);
            countAnswer(r);
            doneHanding();
            return answer(r, r.status, std::move(r.reply));
        }
        MHD_suspend_connection(r.mhd);
        jobs->push(&r);
        return MHD_YES;
    }

    void doneHanding() { --handed; }

    // Answers the request into r.status and r.reply.
    void work(Request &r)
    {
        const bool largeBody = r.body.size() >= LargeBytes;
        const MHD_ConnectionInfo *info =
            MHD_get_connection_info(r.mhd, MHD_CONNECTION_INFO_CONNECTION_FD);
        Allowance allowance(*this, info ? info->connect_fd : -1);
        {
            proto::MemoryAllowance::Scope scope(&allowance);
            r.reply = answerEvent(*server.load(), r.group, r.event, r.body, r.status);
        }
        std::string().swap(r.body);
        // The reply stays counted from here until it is written: between the two it would pass
        // for memory the process holds beside the requests, and be given again.
        const std::size_t reply = r.reply.size();
        inFlight += reply;
        inFlight -= allowance.taken;
        letGo(r);
        r.held = r.replyCounted = reply;
        if (largeBody)
            proto::WorkPool::shared().giveBackMemory();
    }

    MHD_Result answer(Request &r, int status, std::string bytes)
    {
        r.answered = true;
        const std::size_t size = bytes.size();
        auto *owned = new ReplyBytes{std::move(bytes)};
        MHD_Response *resp = MHD_create_response_from_buffer_with_free_callback_cls(
            size, owned->bytes.data(), &ReplyBytes::release, owned);
        if (!resp) {
            ReplyBytes::release(owned);
            return MHD_NO;
        }
        if (status == 401)
            MHD_add_response_header(resp, MHD_HTTP_HEADER_WWW_AUTHENTICATE,
                                    "Basic realm=\"ServerKelvadro1\"");
        if (size > 0)
            MHD_add_response_header(resp, MHD_HTTP_HEADER_CONTENT_TYPE, "application/octet-stream");
        // The answer that ends a connection says so: a client that reuses it would otherwise
        // write its next request into a closed socket.
        bool last = stopping.load() || (status >= 400 && status != 401);
        if (r.conn && table.sending(r.conn, Clock::now()) >= limits.keepAliveMax)
            last = true;
        if (last)
            MHD_add_response_header(resp, MHD_HTTP_HEADER_CONNECTION, "close");
        // Counted while it is sent, even beyond the bound: it is made already (a worker's is
        // counted from then).
        const std::size_t counted = std::exchange(r.replyCounted, 0);
        inFlight += size - std::min(size, counted);
        r.held += size - std::min(size, counted);
        countAnswer(r);
        const MHD_Result ok = MHD_queue_response(r.mhd, unsigned(status), resp);
        MHD_destroy_response(resp);
        return ok;
    }

    // --- deadlines and stop --------------------------------------------------------------

    // Closes connections past their deadline, and what a stop does not wait for.
    void watch()
    {
        std::unique_lock lock(watchMutex);
        while (!watchEnd.wait_for(lock, std::chrono::milliseconds(25), [&] { return watchQuit; })) {
            table.sweep(sweepMode.load(), Clock::now());
            giveBackKept();
        }
    }

    bool run()
    {
        if (listenFd < 0)
            return false;
        const unsigned threads = limits.ioThreads > 0
                                     ? unsigned(limits.ioThreads)
                                     : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        // The checks that read where the library keeps a head's bytes serve only with a library
        // that lays heads out as they expect; otherwise its own strictest reading serves.
        const std::size_t memory = http::connectionMemory(limits.maxHead, limits.maxHeadFields);
        byLayout = http::headChecksHold(memory, limits.maxHead, readHead);
        if (!byLayout)
            std::cerr << "ServerKelvadro1: a biblioteca " << http::loadedLibraryName()
                      << " guarda os cabeçalhos dos pedidos de outro modo que este programa "
                         "conhece; eles são lidos só com as verificações da própria biblioteca."
                      << std::endl;
        const std::vector<MHD_OptionItem> options = http::headOptions(memory, !byLayout);
        jobs = std::make_unique<http::JobQueue>(limits.workers);
        load = std::make_unique<http::IoLoad>(int(threads));
        io.resize(threads);
        for (unsigned i = 0; i < threads; ++i) {
            IoThread *t = &io[i];
            t->impl = this;
            t->index = int(i);
            // The listening socket stays ours (see Acceptor): the library gets the connections.
            t->daemon = MHD_start_daemon(
                http::DaemonFlags, 0, nullptr, nullptr, &onRequest, t,
                // The limit is kept by the table. The library's own is never reached: connections
                // reset faster than it cleans them up would reach it, and the library stops for
                // good there (it keeps a lock it should let go).
                MHD_OPTION_CONNECTION_LIMIT, NoLibraryLimit, MHD_OPTION_CONNECTION_TIMEOUT,
                idleSeconds(), MHD_OPTION_ARRAY, options.data(), MHD_OPTION_NOTIFY_COMPLETED,
                &onCompleted, t, MHD_OPTION_NOTIFY_CONNECTION, &onConnection, t,
                MHD_OPTION_URI_LOG_CALLBACK, &onRequestLine, t, MHD_OPTION_END);
            if (!t->daemon) {
                stopDaemons();
                jobs.reset();
                return false;
            }
        }
        std::thread watchdog([this] { watch(); });
        acceptor = std::make_unique<http::Acceptor>(
            listenFd, [this](int fd, const sockaddr *addr, socklen_t size) {
                const int thread = load->assign();
                // On failure the library closes the socket.
                if (MHD_add_connection(io[std::size_t(thread)].daemon, fd, addr, size) != MHD_YES)
                    load->release(thread);
            });
        bool serving = false;
        {
            std::lock_guard lock(stopMutex);
            serving = !stopRequested;
        }
        if (serving && onServing)
            onServing();
        {
            std::unique_lock lock(stopMutex);
            stopWanted.wait(lock, [&] { return stopRequested; });
        }
        stopServing();
        {
            std::lock_guard lock(watchMutex);
            watchQuit = true;
        }
        watchEnd.notify_all();
        watchdog.join();
        return true;
    }

    // The stop, in the one order that leaves no request suspended without a worker and no
    // worker joined while a request could still reach it.
    void stopServing()
    {
        bool keep = false;
        {
            std::lock_guard lock(stopMutex);
            keep = handOver;
        }
        // 1. No new connections. In a hand-over the other program keeps its own descriptor of
        //    the listening socket and takes them.
        acceptor->stop();
        ::close(listenFd);
        listenFd = -1;
        // 2. A stop answers only requests already read: from here a request whose head or body
        //    is complete is refused with the reason instead of handed on, every answer closes
        //    its connection, and connections between requests or still sending one are closed.
        //    A hand-over closes only connections between requests (a client sends again on a
        //    new connection a request its kept one lost unread) and answers the others'
        //    requests on the I/O threads, so that no call fails.
        handingOver = keep;
        stopping = true;
        const Sweep sweep = keep ? Sweep::HandingOver : Sweep::Stopping;
        sweepMode = sweep;
        table.sweep(sweep, Clock::now());
        // 3. The requests handed on are answered (in a stop the dispatcher ends long queries
        //    with the reason) and their connections resumed. Nothing can be suspended any more:
        //    the workers end.
        while (handed.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        jobs->finish();
        // 4. A hand-over waits for every request in progress, also those whose head or body is
        //    still arriving, each within its own deadlines (the watchdog closes those past
        //    them), unless a stop comes meanwhile.
        if (keep) {
            while (!stopNow.load() && (table.busy() > 0 || answersOpen.load() > 0))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (stopNow.load()) {
                handingOver = false;
                sweepMode = Sweep::Stopping;
                table.sweep(Sweep::Stopping, Clock::now());
            }
        }
        // 5. The I/O threads write the answers, within the grace; then every connection left
        //    (a client that reads too slowly) is closed.
        const auto stopBy = Clock::now() + limits.stopGrace;
        while (answersOpen.load() > 0 && Clock::now() < stopBy)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        sweepMode = Sweep::All;
        table.sweep(Sweep::All, Clock::now());
        // 6. No connection suspended, none in a worker: the library stops.
        stopDaemons();
    }

    void stopDaemons()
    {
        for (IoThread &t : io) {
            if (t.daemon)
                MHD_stop_daemon(t.daemon);
            t.daemon = nullptr;
        }
    }
};

HttpServer::HttpServer(HttpLimits limits) : m(std::make_unique<Impl>(limits))
{}

HttpServer::~HttpServer()
{
    if (m->listenFd >= 0)
        ::close(m->listenFd);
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
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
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
            continue;
        }
        // A connection is taken once its first bytes are there: one that sends nothing waits
        // in the system's queue, not among the connections served, and a request is read as
        // soon as it is taken, before others can push it out (see makeRoom). The system waits
        // for them no longer than the wait between requests allows (see silentSince).
        const int seconds = int(http::AcceptDeferral.count());
        if (setsockopt(fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0)
        return -1;
    m->listenFd = fd;
    return localPort(fd);
}

int HttpServer::adopt(int fd)
{
    // A listening TCP socket only: any other would be served with a port that means nothing.
    auto option = [fd](int name) {
        int value = -1;
        socklen_t size = sizeof value;
        return getsockopt(fd, SOL_SOCKET, name, &value, &size) == 0 ? value : -1;
    };
    if (fd < 0 || option(SO_ACCEPTCONN) != 1 || option(SO_TYPE) != SOCK_STREAM ||
        (option(SO_DOMAIN) != AF_INET && option(SO_DOMAIN) != AF_INET6))
        return -1;
    const int port = localPort(fd);
    if (port < 0)
        return -1;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    m->listenFd = fd;
    return port;
}

bool HttpServer::listen()
{
    return m->run();
}

void HttpServer::setOnServing(std::function<void()> onServing)
{
    m->onServing = std::move(onServing);
}

int HttpServer::listenSocket() const
{
    return m->listenFd;
}

void HttpServer::stop()
{
    {
        std::lock_guard lock(m->stopMutex);
        if (m->handOver)
            m->stopNow = true;
        m->stopRequested = true;
    }
    m->stopWanted.notify_all();
}

void HttpServer::handOver()
{
    {
        std::lock_guard lock(m->stopMutex);
        // A stop asked for already stays one.
        if (!m->stopRequested)
            m->handOver = true;
        m->stopRequested = true;
    }
    m->stopWanted.notify_all();
}

void HttpServer::readHeadsWith(http::HeadReader read)
{
    m->readHead = read;
}

} // namespace srv
