/*
 * Pairs a QTimer with its own active flag, so start(), stop() and fire() act alike whether Qt or a
 * caller delivers the tick.
 */
#include "dashboards/DashTimer.h"

namespace kestrova {

namespace {

bool& _dashTimerManual() {
    static bool manual = false;
    return manual;
}

} // namespace

DashTimer::DashTimer(bool singleShot, std::function<void()> onTick, QObject* parent)
    : QObject(parent), _onTick(std::move(onTick)), _single(singleShot) {
    _timer.setSingleShot(singleShot);
    connect(&_timer, &QTimer::timeout, this, [this] { fire(); });
}

void DashTimer::start(int ms) {
    _ms = ms;
    _active = true;
    if (_dashTimerManual())
        _timer.stop();
    else
        _timer.start(ms);
}

void DashTimer::stop() {
    _active = false;
    _timer.stop();
}

void DashTimer::fire() {
    if (!_active) return;
    // Stopped before the callback, so a callback that calls start() again keeps its new run.
    if (_single) stop();
    if (_onTick) _onTick();
}

void DashTimer::setManualForTests(bool on) {
    _dashTimerManual() = on;
}

bool DashTimer::manual() {
    return _dashTimerManual();
}

} // namespace kestrova
