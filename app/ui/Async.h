#pragma once

// Small pieces of asynchronous plumbing shared by the UI layer and the services: a one-shot result
// that any number of coroutines can await, fire-and-forget tasks, and "after the current frame".
//
// Two traps of this tool chain (GCC 12, QCoro 0.8) that every coroutine here avoids:
// - a temporary with a destructor inside a co_await expression (a lambda with captures passed as
//   a Builder, say) is destroyed twice: make the task first, `auto t = f([=] {...}); co_await
//   std::move(t);`;
// - `co_return x;` where x is a reference or a member moves from it (QCoro's return_value takes it
//   as U&& and moves): return a local copy.

#include <QCoroTask>
#include <QObject>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrova::ui {

namespace detail {

// Resumes `handle` from the event loop, so that whoever completes a result never runs the awaiting
// code inside its own call (a route closing inside a navigator's bookkeeping, for instance).
void resumeLater(std::coroutine_handle<> handle);

template <typename T> struct CompleterState {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
};

template <> struct CompleterState<void> {
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
};

// Holds a plain pointer: the awaiting frame keeps the state alive, and GCC 12 mishandles the
// destruction of non-trivial temporaries in co_await expressions.
template <typename T> struct CompleterAwaiter {
    CompleterState<T>* state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
    void await_resume() const noexcept {}
};

template <typename T> void wakeAll(CompleterState<T>& state) {
    auto waiters = std::move(state.waiters);
    state.waiters.clear();
    for (auto h : waiters)
        resumeLater(h);
}

} // namespace detail

// A one-shot result for any number of awaiters (route results, single-flight operations). Copies
// share the same result. The first complete() or fail() wins; later calls are ignored. Awaiters
// resume from the event loop.
template <typename T> class Completer {
public:
    void complete(T value) {
        if (_state->done) return;
        _state->value.emplace(std::move(value));
        _state->done = true;
        detail::wakeAll(*_state);
    }
    void fail(std::exception_ptr error) {
        if (_state->done) return;
        _state->error = std::move(error);
        _state->done = true;
        detail::wakeAll(*_state);
    }
    bool isDone() const { return _state->done; }
    QCoro::Task<T> wait() const {
        auto state = _state;
        co_await detail::CompleterAwaiter<T>{state.get()};
        if (state->error) std::rethrow_exception(state->error);
        // A copy for each awaiter: QCoro's return_value moves from an lvalue it is given.
        T copy = *state->value;
        co_return copy;
    }

private:
    std::shared_ptr<detail::CompleterState<T>> _state = std::make_shared<detail::CompleterState<T>>();
};

template <> class Completer<void> {
public:
    void complete() {
        if (_state->done) return;
        _state->done = true;
        detail::wakeAll(*_state);
    }
    void fail(std::exception_ptr error) {
        if (_state->done) return;
        _state->error = std::move(error);
        _state->done = true;
        detail::wakeAll(*_state);
    }
    bool isDone() const { return _state->done; }
    QCoro::Task<> wait() const {
        auto state = _state;
        co_await detail::CompleterAwaiter<void>{state.get()};
        if (state->error) std::rethrow_exception(state->error);
    }

private:
    std::shared_ptr<detail::CompleterState<void>> _state = std::make_shared<detail::CompleterState<void>>();
};

// Runs a task nobody awaits. An exception that escapes it is reported with qWarning and goes no
// further: it never ends the process.
void spawn(QCoro::Task<> task);

template <typename T> void spawn(QCoro::Task<T> task) {
    spawn([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)));
}

// Runs `fn` once the current event has been handled and the pending paint done, unless `context`
// is gone by then.
void afterFrame(QObject* context, std::function<void()> fn);

} // namespace kestrova::ui
