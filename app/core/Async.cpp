#include "core/Async.h"

#include <QtDebug>

namespace kestrova {

namespace {
QCoro::Task<> _guarded(QCoro::Task<> task, QString what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qWarning().noquote() << (what.isEmpty() ? QStringLiteral("background task") : what) << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << (what.isEmpty() ? QStringLiteral("background task") : what) << "failed";
    }
}
} // namespace

void spawn(QCoro::Task<> task, QString what) {
    // The wrapper coroutine owns the task; it runs eagerly up to its first suspension and frees
    // itself when it ends.
    auto runner = _guarded(std::move(task), std::move(what));
    runner.then([] {});
}

} // namespace kestrova
