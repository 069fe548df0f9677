#include "protocol/memoryallowance.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace proto {

namespace {
thread_local MemoryAllowance *threadAllowance = nullptr;

// When the bound is reached, the requests holding memory are often about to give it back
// (done, or refused as this one would be); several large answers built at once all reach it
// together. One request at a time (on any of the threads working for it) waits a moment for
// room and the others are refused at once, so what they hold comes back and the one waiting
// is answered instead of all failing.
std::mutex waiterMutex;
MemoryAllowance *waiter = nullptr; // under waiterMutex, with the number of its threads waiting
int waiting = 0;
constexpr auto WaitForRoom = std::chrono::seconds(2);
constexpr auto LookAgain = std::chrono::milliseconds(10);

bool waitForRoom(MemoryAllowance &allowance, std::size_t n)
{
    {
        std::lock_guard lock(waiterMutex);
        if (waiter && waiter != &allowance)
            return false;
        waiter = &allowance;
        ++waiting;
    }
    bool taken = false;
    const auto until = std::chrono::steady_clock::now() + WaitForRoom;
    while (!taken && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(LookAgain);
        taken = allowance.take(n);
    }
    std::lock_guard lock(waiterMutex);
    if (--waiting == 0)
        waiter = nullptr;
    return taken;
}

} // namespace

MemoryExhausted::MemoryExhausted()
    : std::runtime_error("O servidor está sem memória livre para este pedido agora. Tente de "
                         "novo em instantes.")
{}

MemoryAllowance *MemoryAllowance::current()
{
    return threadAllowance;
}

MemoryAllowance::Scope::Scope(MemoryAllowance *allowance) : m_previous(threadAllowance)
{
    threadAllowance = allowance;
}

MemoryAllowance::Scope::~Scope()
{
    threadAllowance = m_previous;
}

void takeMemory(std::size_t n)
{
    if (threadAllowance && !threadAllowance->take(n) && !waitForRoom(*threadAllowance, n))
        throw MemoryExhausted();
}

} // namespace proto
