#include "core/MemoryTrim.h"

#include "core/Api.h"

#include <QThreadPool>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kestrova {

namespace {

void _allocatorTrim() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

[[maybe_unused]] const bool _allocatorSetUp = [] {
#ifdef __GLIBC__
    // A fixed threshold also keeps the trim threshold at its default instead of twice this one's.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    return true;
}();

bool _requestsOut() {
    return Api::instance().inFlight() > 0;
}

} // namespace

MemoryTrim& MemoryTrim::instance() {
    static MemoryTrim* trim = new MemoryTrim();
    return *trim;
}

MemoryTrim::MemoryTrim() : _trim(_allocatorTrim), _busy(_requestsOut) {
    _quiet.setSingleShot(true);
    // Never early: the quiet period and the gap are lower bounds.
    _quiet.setTimerType(Qt::PreciseTimer);
    connect(&_quiet, &QTimer::timeout, this, [this] { _fire(); });
}

QThreadPool& MemoryTrim::_thread() {
    // A thread of its own: a trim walks every arena and can take a while, and a worker that
    // decodes or writes must not wait behind it.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

void MemoryTrim::settled() {
    if (_running) {
        _again = true;
        return;
    }
    _quiet.start(_quietMs);
}

void MemoryTrim::_fire() {
    if (_running) {
        _again = true;
        return;
    }
    if (_busy()) {
        _quiet.start(_quietMs);
        return;
    }
    if (_lastEnd.isValid() && _lastEnd.elapsed() < _gapMs) {
        _quiet.start(int(_gapMs - _lastEnd.elapsed()));
        return;
    }
    _running = true;
    const quint64 run = ++_run;
    _thread().start([this, run, trim = _trim] {
        trim();
        QMetaObject::invokeMethod(
            this, [this, run] { _finished(run); }, Qt::QueuedConnection);
    });
}

void MemoryTrim::_finished(quint64 run) {
    if (run != _run) return;
    _running = false;
    _lastEnd.start();
    if (std::exchange(_again, false)) _quiet.start(_quietMs);
}

void MemoryTrim::setForTests(int quiet, int gap, std::function<void()> trim, std::function<bool()> busy) {
    resetForTests();
    MemoryTrim& m = instance();
    m._quietMs = quiet;
    m._gapMs = gap;
    m._trim = std::move(trim);
    m._busy = busy ? std::move(busy) : [] { return false; };
}

void MemoryTrim::resetForTests() {
    MemoryTrim& m = instance();
    _thread().waitForDone();
    m._quiet.stop();
    m._lastEnd.invalidate();
    m._running = false;
    m._again = false;
    ++m._run;
    m._quietMs = quietMs;
    m._gapMs = gapMs;
    m._trim = _allocatorTrim;
    m._busy = _requestsOut;
}

} // namespace kestrova
