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

#include "core/Async.h"

namespace kestrova::ui {

// The one-shot result and the fire-and-forget runner are the core's; the layer uses them by name.
using kestrova::Completer;
using kestrova::spawn;

template <typename T> void spawn(QCoro::Task<T> task) {
    spawn([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)));
}

// Runs `fn` once the current event has been handled and the pending paint done, unless `context`
// is gone by then.
void afterFrame(QObject* context, std::function<void()> fn);

} // namespace kestrova::ui
