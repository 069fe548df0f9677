#pragma once
// A process held in its exit: traced from here on, it is stopped once it has begun to end,
// where a signal sent to it is lost with it (as it is while the leak check or the kernel's
// teardown of any ending process runs), and let go once `letGo` holds or on release(). The
// signals it takes meanwhile are passed on to it. Without the right to trace it, attached() is
// false.
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

class HeldAtExit {
public:
    HeldAtExit(pid_t pid, std::function<bool()> letGo) : m_letGo(std::move(letGo))
    {
        std::promise<bool> attached;
        std::future<bool> done = attached.get_future();
        // Every request to the traced process comes from the thread that attached to it.
        m_thread = std::thread([this, pid, &attached] { run(pid, attached); });
        m_attached = done.get();
    }
    ~HeldAtExit()
    {
        release();
        m_thread.join();
    }
    HeldAtExit(const HeldAtExit &) = delete;
    HeldAtExit &operator=(const HeldAtExit &) = delete;

    bool attached() const { return m_attached; }
    bool held() const { return m_held; }
    void release() { m_release = true; }

private:
    void run(pid_t pid, std::promise<bool> &attached)
    {
        const bool ok = ::ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACEEXIT) == 0;
        attached.set_value(ok);
        if (!ok)
            return;
        while (!m_release && !(m_held && m_letGo())) {
            int status = 0;
            const pid_t got = ::waitpid(pid, &status, __WALL | WNOHANG);
            if (got == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            } else if (got != pid || !WIFSTOPPED(status)) {
                return;
            } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                m_held = true;
            } else {
                ::ptrace(PTRACE_CONT, pid, nullptr, WSTOPSIG(status));
            }
        }
        // A process not stopped is let go as this thread ends.
        if (m_held)
            ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    }

    std::function<bool()> m_letGo;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_release{false};
    bool m_attached = false;
    std::thread m_thread;
};
