#pragma once
// Blocking server calls that keep the windows painting: on the main thread the call runs on a
// worker while a local event loop (no user input) waits for it; elsewhere it runs directly.
#include "protocol/client.h"
#include "protocol/message.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace remote {

bool onMainThread();
// Runs `task` on the call pool and waits; user input that arrives meanwhile is dropped.
// `task` must not throw.
void waitOnWorker(const std::function<void()> &task);

template <class F> auto runWaiting(F fn) -> std::invoke_result_t<F &>
{
    using R = std::invoke_result_t<F &>;
    if (!onMainThread())
        return fn();
    std::exception_ptr error;
    if constexpr (std::is_void_v<R>) {
        waitOnWorker([&] {
            try {
                fn();
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<R> result;
        waitOnWorker([&] {
            try {
                result.emplace(fn());
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

// One event through a client made from `cfg`, waiting as above. Every failure (transport,
// HTTP status, malformed reply) raises KelvadroError with a message for the user.
proto::Params call(const proto::ClientConfig &cfg, std::string_view group, std::string_view event,
                   const proto::Params &in);

// The text of a string out parameter ("" when absent).
QString outText(const proto::Params &out, const char *name);

} // namespace remote
