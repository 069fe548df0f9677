#pragma once
// The memory one request may take while it is decoded and answered (its parameters, the
// datasets built from them, its reply's text and compression), counted against a bound that
// every request shares. The thread that serves a request sets it; work handed to other threads
// for that request carries it along. A thread without one (tests in-process, tools) is not
// bounded.
#include <cstddef>
#include <stdexcept>

namespace proto {

// The bound would be passed: the request is refused with this text for the user.
class MemoryExhausted : public std::runtime_error {
public:
    MemoryExhausted();
};

class MemoryAllowance {
public:
    virtual ~MemoryAllowance() = default;
    // Takes n more bytes; false when the shared bound would be passed.
    virtual bool take(std::size_t n) = 0;

    // The allowance of the request this thread works for, or null.
    static MemoryAllowance *current();

    // Sets the calling thread's allowance for its lifetime.
    class Scope {
    public:
        explicit Scope(MemoryAllowance *allowance);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        MemoryAllowance *m_previous;
    };
};

// Takes n bytes from the current allowance; throws MemoryExhausted when they do not fit.
void takeMemory(std::size_t n);

// Takes what something that grows a little at a time holds (rows as they are read), in steps
// large enough for the allowance to refuse.
class GrowingTake {
public:
    // n more bytes held; throws MemoryExhausted when the step they complete does not fit.
    void add(std::size_t n)
    {
        m_pending += n;
        if (m_pending >= Step) {
            const std::size_t step = m_pending;
            m_pending = 0;
            takeMemory(step);
        }
    }

private:
    static constexpr std::size_t Step = std::size_t(1) << 20;
    std::size_t m_pending = 0;
};

} // namespace proto
