#pragma once

// Shared helpers of the test suites: running a coroutine to completion in a local event loop
// with a watchdog, and small waits.

#include <QCoroTask>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace kestrova::testing {

namespace detail {

template <typename T>
struct Outcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};
template <>
struct Outcome<void> {
    bool done = false;
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, Outcome<T>* out, QEventLoop* loop) {
    try {
        if constexpr (std::is_void_v<T>) co_await std::move(task);
        else out->value.emplace(co_await std::move(task));
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
    loop->quit();
}

} // namespace detail

// Runs `task` until it completes and returns its value or rethrows its exception. A task that
// is still running after `timeoutMs` ends the test process: its frame points into this call.
template <typename T> T await(QCoro::Task<T> task, int timeoutMs = 60000) {
    detail::Outcome<T> out;
    QEventLoop loop;
    auto runner = detail::drive<T>(std::move(task), &out, &loop);
    if (!out.done) {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
        watchdog.start(timeoutMs);
        loop.exec();
    }
    if (!out.done) {
        std::fprintf(stderr, "watchdog: a coroutine did not finish within %d ms\n", timeoutMs);
        std::fflush(stderr);
        std::abort();
    }
    if (out.error) std::rethrow_exception(out.error);
    if constexpr (!std::is_void_v<T>) return std::move(*out.value);
}

} // namespace kestrova::testing
