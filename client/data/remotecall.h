#pragma once
// Blocking server calls that keep the windows painting: on the main thread the call runs on a
// worker while a local event loop (no user input) waits for it; elsewhere it runs directly.
// A call of the main thread is a safe point: work that must not run in the middle of a
// screen's operation (swapping a cached list, closing the program, a timer that opens a
// window) goes through whenIdle() and waits until the call is over.
#include "protocol/client.h"
#include "protocol/message.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace remote {

bool onMainThread();
// True while a call of the main thread waits for its answer.
bool callInProgress();
// Runs `fn` now when no call of the main thread is waiting and nothing held before is still
// waiting its turn; else, in order, from the event loop once the call is over. Nothing runs
// once `context` is gone. Main thread only.
void whenIdle(QObject *context, std::function<void()> fn);
// A single-shot timer for work that opens a window: it never fires inside a call.
void singleShotWhenIdle(int ms, QObject *context, std::function<void()> fn);
// Runs `task` on the call pool and waits; user input that arrives meanwhile does not act then:
// clicks are dropped but for the one whose press started the call, keys are typed after it
// (inputhold.h). `task` must not throw.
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

// One event through this thread's client for `cfg` (kept between calls, so the connection
// stays open), waiting as above. Every failure (transport, HTTP status, malformed reply)
// raises KelvadroError with a message for the user.
proto::Params call(const proto::ClientConfig &cfg, std::string_view group, std::string_view event,
                   const proto::Params &in);

// The text of a string out parameter ("" when absent).
QString outText(const proto::Params &out, const char *name);

} // namespace remote
