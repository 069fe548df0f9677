#pragma once
// The HTTP library's I/O threads as the acceptor sees them: how many connections each serves,
// and whether one is answering a request itself. A request whose connection is alone on its
// thread is answered there, without handing it to a worker and waking threads on both sides;
// meanwhile no new connection is given to that thread, so none waits behind a long report.
#include <atomic>
#include <memory>

namespace srv::http {

class IoLoad {
public:
    explicit IoLoad(int threads);

    int threads() const { return m_threads; }
    // The thread for a new connection, counted on it: one not answering a request itself,
    // with the fewest connections.
    int assign();
    // A connection of `thread` has ended.
    void release(int thread);
    // Before answering a request on `thread` itself: true, and no new connection comes to the
    // thread until answered(), when its connection is the only one there and another thread
    // is left to take new connections; false otherwise.
    bool answerHere(int thread);
    void answered(int thread);

private:
    struct Thread {
        std::atomic<int> connections{0};
        std::atomic<bool> answering{false};
    };
    const int m_threads;
    std::unique_ptr<Thread[]> m_thread;
    std::atomic<int> m_answering{0};
};

} // namespace srv::http
