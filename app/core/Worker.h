#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace kestrova {

// Runs `work` on `pool` and resumes the awaiting coroutine on its own thread (the UI thread) with
// the result, or with the exception `work` threw. The result is moved out, never shared with the
// worker, so the caller's first change of it copies nothing.
template <typename F>
auto onWorker(QThreadPool& pool, F work) -> QCoro::Task<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    struct Slot {
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
        std::exception_ptr error;
    };
    auto slot = std::make_shared<Slot>();
    auto done = std::make_shared<QPromise<void>>();
    QFuture<void> finished = done->future();
    done->start();
    pool.start([slot, done, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<R>)
                work();
            else
                slot->value.emplace(work());
        } catch (...) {
            slot->error = std::current_exception();
        }
        // What the work captured goes here, on the worker, not on the awaiting thread.
        { [[maybe_unused]] F spent = std::move(work); }
        done->finish();
    });
    co_await finished;
    if (slot->error) std::rethrow_exception(slot->error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*slot->value);
}

} // namespace kestrova
