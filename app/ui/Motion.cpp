/*
 * Provides one-shot countdowns and the colour and progress animations that widgets repaint from,
 * along with a switch that turns motion off. An animation blends from _from to _target and calls
 * update() on its owner; with motion off, Motion::ms returns 0 and the value jumps to its target.
 * A countdown runs on a QTimer or, under the manual clock, waits in a shared list until advance()
 * moves the time. start() picks between the two, so the clock has to be chosen before it.
 */
#include "ui/Motion.h"

#include <QGuiApplication>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace kestrova::ui {

namespace {

int _motionState = -1; // -1: not decided yet

struct ManualClock {
    bool on = false;
    qint64 now = 0;
    QList<QPointer<Countdown>> armed;
};

ManualClock& _clock() {
    static ManualClock c;
    return c;
}

} // namespace

namespace Motion {

void setEnabled(bool on) {
    _motionState = on ? 1 : 0;
}

bool enabled() {
    // Decided on the first call unless setEnabled() came earlier, then kept. The offscreen
    // platform starts with motion off.
    if (_motionState < 0)
        _motionState = QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : 1;
    return _motionState == 1;
}

int ms(int duration) {
    return enabled() ? duration : 0;
}

} // namespace Motion

// ---- Countdown ----

Countdown::Countdown(QObject* parent) : QObject(parent) {}

Countdown::~Countdown() {
    _clock().armed.removeAll(this);
}

void Countdown::start(int ms, std::function<void()> onTimeout) {
    // Stopping first keeps a restarted countdown from being listed twice.
    stop();
    _onTimeout = std::move(onTimeout);
    if (_clock().on) {
        _deadline = _clock().now + ms;
        _clock().armed.append(this);
        return;
    }
    if (!_timer) {
        _timer = new QTimer(this);
        _timer->setSingleShot(true);
        connect(_timer, &QTimer::timeout, this, &Countdown::_fire);
    }
    _timer->start(ms);
}

void Countdown::stop() {
    if (_timer) _timer->stop();
    _deadline = -1;
    _clock().armed.removeAll(this);
}

bool Countdown::isActive() const {
    return (_timer && _timer->isActive()) || _deadline >= 0;
}

void Countdown::_fire() {
    _deadline = -1;
    // A copy is run because the callback may call start(), which replaces _onTimeout while the old
    // function is still executing.
    auto fn = _onTimeout;
    if (fn) fn();
}

void Countdown::setManualClock(bool on) {
    _clock().on = on;
    _clock().armed.clear();
    _clock().now = 0;
}

bool Countdown::manualClock() {
    return _clock().on;
}

qint64 Countdown::now() {
    return _clock().now;
}

void Countdown::advance(int ms) {
    ManualClock& c = _clock();
    const qint64 end = c.now + ms;
    for (;;) {
        c.armed.removeAll(nullptr);
        auto due = std::min_element(c.armed.begin(), c.armed.end(),
                                    [](const auto& a, const auto& b) { return a->_deadline < b->_deadline; });
        if (due == c.armed.end() || (*due)->_deadline > end) break;
        QPointer<Countdown> cd = *due;
        c.now = std::max(c.now, cd->_deadline);
        // Erased before firing, since the callback may arm countdowns and change the list. From 0
        // with deadlines at 100 and 250, advance(200) fires the first at now = 100; a start(50)
        // made there is due at 150 and still fires in this call. The clock then ends at 200.
        c.armed.erase(due);
        cd->_fire();
    }
    c.now = end;
}

// ---- ColorTransition ----

ColorTransition::ColorTransition(QWidget* owner, QColor initial, int durationMs)
    : QObject(owner), _owner(owner), _anim(new QVariantAnimation(this)), _value(initial), _from(initial),
      _target(initial), _duration(durationMs) {
    _anim->setStartValue(0.0);
    _anim->setEndValue(1.0);
    connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const qreal t = v.toReal();
        auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
        _value = QColor::fromRgbF(mix(_from.redF(), _target.redF()), mix(_from.greenF(), _target.greenF()),
                                  mix(_from.blueF(), _target.blueF()), mix(_from.alphaF(), _target.alphaF()));
        if (_owner) _owner->update();
    });
}

void ColorTransition::setTarget(const QColor& c) {
    if (c == _target) return;
    _target = c;
    _anim->stop();
    const int d = Motion::ms(_duration);
    if (d <= 0) {
        _value = c;
        if (_owner) _owner->update();
        return;
    }
    // Starting from the colour now shown avoids a jump when the target changes midway.
    _from = _value;
    _anim->setDuration(d);
    _anim->start();
}

// ---- Progress ----

Progress::Progress(QWidget* owner, qreal initial, int durationMs)
    : QObject(owner), _owner(owner), _anim(new QVariantAnimation(this)), _value(initial), _from(initial),
      _target(initial), _duration(durationMs) {
    _anim->setStartValue(0.0);
    _anim->setEndValue(1.0);
    _anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _value = _from + (_target - _from) * v.toReal();
        if (_owner) _owner->update();
        if (_step) _step();
    });
    connect(_anim, &QVariantAnimation::finished, this, [this] {
        _value = _target;
        if (_owner) _owner->update();
        if (_step) _step();
        // Moved out before the call, so the callback can set a new target with its own callback.
        if (auto done = std::move(_done)) done();
    });
}

void Progress::jumpTo(qreal t) {
    _anim->stop();
    _done = {};
    _value = _target = _from = t;
    if (_owner) _owner->update();
    if (_step) _step();
}

void Progress::setTarget(qreal t, std::function<void()> done) {
    _anim->stop();
    _target = t;
    // Replaces the callback of an unfinished run, which is then never called.
    _done = std::move(done);
    // The time shrinks with the distance: at 250 ms, going from 0.5 to 1 takes 125.
    const int d = Motion::ms(int(_duration * std::abs(t - _value)));
    if (d <= 0 || t == _value) {
        _value = t;
        if (_owner) _owner->update();
        if (_step) _step();
        if (auto fn = std::move(_done)) fn();
        return;
    }
    _from = _value;
    _anim->setDuration(d);
    _anim->start();
}

} // namespace kestrova::ui
