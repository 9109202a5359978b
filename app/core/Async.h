#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

namespace kestrova {

// Runs a task nobody awaits. An exception that escapes it is reported with qWarning (prefixed by
// `what`) and never terminates the process.
void spawn(QCoro::Task<> task, QString what = {});

// Runs `then` from the event loop shortly after the first frame of any window has been painted
// (right away when that is past), or after `fallbackMs` when no window paints at all.
// For work that is not needed on the first frame and would compete with it (opening a keyring
// session starts a bus connection and sometimes a process).
void afterFirstFrame(std::function<void()> then, int fallbackMs = 1000);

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
//
// Keyed (Key other than NoKey): a call for another key than the running one's (the session or
// shop signed in now, say) is not joined; it starts a run of its own, and the older run, left to
// end on its own, no longer touches the flight. reset() forgets the running one the same way.
// Callers already joined to a forgotten run still get its end.
//
// runFresh() is for callers that need a run begun after their call (a send after the network came
// back, a test that has just cleared a fault): a run already going may have started before the
// change the caller made, so the caller waits for it and then for one more. Every such call made
// while the same run goes shares that one follow-up run.
struct NoKey {
    bool operator==(const NoKey&) const = default;
};

template <typename T, typename Key = NoKey>
class SingleFlight {
public:
    using Work = std::function<QCoro::Task<T>()>;

    bool running() const { return _s->current.has_value(); }

    QCoro::Task<T> run(Work work)
        requires std::is_same_v<Key, NoKey>
    {
        return run(NoKey{}, std::move(work));
    }

    QCoro::Task<T> run(Key key, Work work) {
        if (_s->current && _s->current->key == key) {
            Completer<T> joined = _s->current->done;
            co_return co_await joined.wait();
        }
        // Taken before the work starts: work that never suspends is done (and the flight
        // forgotten) by the time spawn returns.
        Completer<T> c;
        const quint64 id = ++_s->runs;
        _s->current = Flight{std::move(key), c, id};
        spawn(_drive(_s, id, std::move(work), c), QStringLiteral("single-flight"));
        co_return co_await c.wait();
    }

    QCoro::Task<T> runFresh(Work work)
        requires std::is_same_v<Key, NoKey>
    {
        return runFresh(NoKey{}, std::move(work));
    }

    QCoro::Task<T> runFresh(Key key, Work work) {
        if (!_s->current || !(_s->current->key == key)) return run(std::move(key), std::move(work));
        const quint64 after = _s->current->id;
        auto it = _s->follows.find(after);
        if (it == _s->follows.end())
            it = _s->follows.emplace(after, Next{std::move(key), Completer<T>(), std::move(work)}).first;
        return it->second.done.wait();
    }

    // Forgets the running one. A follow-up asked for it still starts when it ends.
    void reset() { _s->current.reset(); }

private:
    struct Flight {
        Key key;
        Completer<T> done;
        quint64 id = 0;
    };
    struct Next {
        Key key;
        Completer<T> done;
        Work work;
    };
    struct State {
        std::optional<Flight> current;
        std::map<quint64, Next> follows; // by the id of the run they follow
        quint64 runs = 0;
    };

    // The state is shared with the runs, so one that ends after its flight is gone touches nothing
    // but the follow-up asked for it, which then starts: as the flight's run when none is going.
    static QCoro::Task<> _drive(std::shared_ptr<State> s, quint64 id, Work work, Completer<T> c) {
        const auto forget = [&s, id] {
            if (s->current && s->current->id == id) s->current.reset();
            const auto it = s->follows.find(id);
            if (it == s->follows.end()) return;
            Next next = std::move(it->second);
            s->follows.erase(it);
            const quint64 nextId = ++s->runs;
            if (!s->current) s->current = Flight{next.key, next.done, nextId};
            spawn(_drive(s, nextId, std::move(next.work), next.done), QStringLiteral("single-flight"));
        };
        try {
            if constexpr (std::is_void_v<T>) {
                co_await work();
                forget();
                c.complete();
            } else {
                T value = co_await work();
                forget();
                c.complete(std::move(value));
            }
        } catch (...) {
            forget();
            c.fail(std::current_exception());
        }
    }

    std::shared_ptr<State> _s = std::make_shared<State>();
};

// Work done once: the first call starts it and every call, during and after it, awaits the same
// end (a failure included). reset() forgets it, and the next call starts it again; callers
// already waiting still get the end of the run they joined.
template <typename T = void>
class LoadOnce {
public:
    using Work = std::function<QCoro::Task<T>()>;

    bool started() const { return _done.has_value(); }
    bool done() const { return _done && _done->isDone(); }

    QCoro::Task<T> run(Work work) {
        if (!_done) {
            _done = Completer<T>();
            spawn(_drive(std::move(work), *_done), QStringLiteral("load once"));
        }
        const Completer<T> done = *_done;
        co_return co_await done.wait();
    }

    void reset() { _done.reset(); }

private:
    static QCoro::Task<> _drive(Work work, Completer<T> c) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await work();
                c.complete();
            } else {
                T value = co_await work();
                c.complete(std::move(value));
            }
        } catch (...) {
            c.fail(std::current_exception());
        }
    }

    std::optional<Completer<T>> _done;
};

} // namespace kestrova
