#include "core/Async.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QtDebug>

#include <vector>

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

namespace {

// Watches the application's events until the first paint, then runs what waited for it.
class FirstFrame : public QObject {
public:
    static FirstFrame* instance() {
        static QPointer<FirstFrame> one;
        if (!one && QCoreApplication::instance()) one = new FirstFrame(QCoreApplication::instance());
        return one;
    }
    void add(std::function<void()> then, int fallbackMs) {
        if (_painted) {
            QTimer::singleShot(0, this, std::move(then));
            return;
        }
        _waiting.push_back(std::move(then));
        QTimer::singleShot(fallbackMs, this, [this] { _run(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The paint runs inside one repaint pass; the frame is flushed after it. What waited runs
        // a moment later, off the frames that follow at once (the rest of a first layout).
        if (e->type() == QEvent::Paint && !_painted) {
            _painted = true;
            qApp->removeEventFilter(this);
            QTimer::singleShot(100, this, [this] { _run(); });
        }
        return false;
    }

private:
    explicit FirstFrame(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }
    void _run() {
        _painted = true;
        qApp->removeEventFilter(this);
        auto waiting = std::move(_waiting);
        _waiting.clear();
        for (auto& then : waiting)
            then();
    }
    bool _painted = false;
    std::vector<std::function<void()>> _waiting;
};

} // namespace

void afterFirstFrame(std::function<void()> then, int fallbackMs) {
    if (FirstFrame* f = FirstFrame::instance()) f->add(std::move(then), fallbackMs);
    else then();
}

} // namespace kestrova
