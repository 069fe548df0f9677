#include "protocol/memoryallowance.h"

namespace proto {

namespace {
thread_local MemoryAllowance *threadAllowance = nullptr;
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
    if (threadAllowance && !threadAllowance->take(n))
        throw MemoryExhausted();
}

} // namespace proto
