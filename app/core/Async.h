#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kestrova {

// Runs a task nobody awaits. An exception that escapes it is reported with qWarning (prefixed by
// `what`) and never terminates the process.
void spawn(QCoro::Task<> task, QString what = {});

// A one-shot result for any number of awaiters. The first complete() or fail() wins; awaiters
// resume from the event loop. Copies share one state.
template <typename T>
class Completer {
public:
    Completer() : _s(std::make_shared<State>()) { _s->promise.start(); }

    void complete(T value) const {
        if (_s->done) return;
        _s->done = true;
        _s->promise.addResult(std::move(value));
        _s->promise.finish();
    }
    void fail(std::exception_ptr error) const {
        if (_s->done) return;
        _s->done = true;
        _s->promise.setException(error);
        _s->promise.finish();
    }
    bool isDone() const { return _s->done; }
    QCoro::Task<T> wait() const {
        auto keep = _s;
        QFuture<T> f = keep->promise.future();
        co_return co_await f;
    }

private:
    struct State {
        QPromise<T> promise;
        bool done = false;
    };
    std::shared_ptr<State> _s;
};

template <>
class Completer<void> {
public:
    Completer() : _s(std::make_shared<State>()) { _s->promise.start(); }
    void complete() const {
        if (_s->done) return;
        _s->done = true;
        _s->promise.finish();
    }
    void fail(std::exception_ptr error) const {
        if (_s->done) return;
        _s->done = true;
        _s->promise.setException(error);
        _s->promise.finish();
    }
    bool isDone() const { return _s->done; }
    QCoro::Task<> wait() const {
        auto keep = _s;
        QFuture<void> f = keep->promise.future();
        co_await f;
    }

private:
    struct State {
        QPromise<void> promise;
        bool done = false;
    };
    std::shared_ptr<State> _s;
};

// "A call during a run joins it": while an operation runs, every further call awaits the same
// result instead of starting another one.
template <typename T>
class SingleFlight {
public:
    using Work = std::function<QCoro::Task<T>()>;

    bool running() const { return _current.has_value(); }

    QCoro::Task<T> run(Work work) {
        if (_current) {
            Completer<T> joined = *_current;
            co_return co_await joined.wait();
        }
        // Taken before the work starts: work that never suspends is done (and _current reset)
        // by the time spawn returns.
        Completer<T> c;
        _current = c;
        spawn(_drive(this, std::move(work), c, _alive), "single-flight");
        co_return co_await c.wait();
    }

    ~SingleFlight() { *_alive = false; }

private:
    static QCoro::Task<> _drive(SingleFlight* self, Work work, Completer<T> c, std::shared_ptr<bool> alive) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await work();
                if (*alive) self->_current.reset();
                c.complete();
            } else {
                T value = co_await work();
                if (*alive) self->_current.reset();
                c.complete(std::move(value));
            }
        } catch (...) {
            if (*alive) self->_current.reset();
            c.fail(std::current_exception());
        }
    }

    std::optional<Completer<T>> _current;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace kestrova
