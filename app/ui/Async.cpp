#include "ui/Async.h"

#include <QCoreApplication>
#include <QTimer>

#include <stdexcept>

namespace kestrova::ui {

namespace detail {

void resumeLater(std::coroutine_handle<> handle) {
    auto* app = QCoreApplication::instance();
    if (!app) {
        handle.resume();
        return;
    }
    QMetaObject::invokeMethod(
        app, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace detail

namespace {

QCoro::Task<> _guarded(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qWarning("spawn: a background task failed: %s", e.what());
    } catch (...) {
        qWarning("spawn: a background task failed with an unknown exception");
    }
}

} // namespace

void spawn(QCoro::Task<> task) {
    // The wrapper's own Task is dropped here; QCoro lets the coroutine run on and free itself.
    _guarded(std::move(task));
}

void afterFrame(QObject* context, std::function<void()> fn) {
    if (!context) return;
    QTimer::singleShot(0, context, std::move(fn));
}

} // namespace kestrova::ui
