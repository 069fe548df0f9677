#include "protocol/memoryallowance.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace proto {

namespace {
thread_local MemoryAllowance *threadAllowance = nullptr;

// When the bound is reached, several large answers built at once have usually all come near
// it together, and whoever asks next is refused; all of them may be, after the memory was
// spent. Instead the request that holds the most waits a moment for room, and the others are
// refused at once: what they hold comes back, and the one furthest on is answered.
struct Holding {
    std::size_t taken = 0; // through takeMemory
    int threads = 0;       // working for the request now
};
std::mutex holdersMutex;
// Under holdersMutex: the requests being worked for, and the one waiting with its threads.
std::unordered_map<const MemoryAllowance *, Holding> holders;
const MemoryAllowance *waiter = nullptr;
int waiting = 0;
constexpr auto WaitForRoom = std::chrono::seconds(2);
constexpr auto LookAgain = std::chrono::milliseconds(10);

void noteTaken(const MemoryAllowance &allowance, std::size_t n)
{
    std::lock_guard lock(holdersMutex);
    holders[&allowance].taken += n;
}

// Whether `allowance` may wait for room: it holds the most, and no other request waits.
bool mayWait(const MemoryAllowance &allowance)
{
    std::lock_guard lock(holdersMutex);
    if (waiter && waiter != &allowance)
        return false;
    const std::size_t mine = holders[&allowance].taken;
    for (const auto &[other, holding] : holders)
        if (other != &allowance && holding.taken > mine)
            return false;
    waiter = &allowance;
    ++waiting;
    return true;
}

bool waitForRoom(MemoryAllowance &allowance, std::size_t n)
{
    if (!mayWait(allowance))
        return false;
    bool taken = false;
    const auto until = std::chrono::steady_clock::now() + WaitForRoom;
    while (!taken && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(LookAgain);
        taken = allowance.take(n);
    }
    std::lock_guard lock(holdersMutex);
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
    if (allowance) {
        std::lock_guard lock(holdersMutex);
        ++holders[allowance].threads;
    }
}

MemoryAllowance::Scope::~Scope()
{
    if (MemoryAllowance *allowance = threadAllowance) {
        std::lock_guard lock(holdersMutex);
        const auto it = holders.find(allowance);
        if (it != holders.end() && --it->second.threads == 0)
            holders.erase(it);
    }
    threadAllowance = m_previous;
}

void takeMemory(std::size_t n)
{
    MemoryAllowance *allowance = threadAllowance;
    if (!allowance)
        return;
    if (!allowance->take(n) && !waitForRoom(*allowance, n))
        throw MemoryExhausted();
    noteTaken(*allowance, n);
}

} // namespace proto
