#pragma once
// Waiting for a program this one started, and telling the user how it ended.
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

namespace srv::update {

// The status of `pid`, as waitpid() gives it, once it has ended, waiting at most `limit`;
// nullopt while it still runs then. -1 when it cannot be waited for.
std::optional<int> waitEnd(pid_t pid, std::chrono::milliseconds limit);

// "terminou com o código N" or "foi interrompido pelo sinal N", for a status of waitEnd() other
// than -1.
std::string howItEnded(int status);

} // namespace srv::update
