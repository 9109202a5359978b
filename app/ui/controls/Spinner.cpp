/*
 * Draws the ring through Style::paintSpinner and advances it with a timer, which _sync starts only
 * when the value is negative, the widget is visible and motion is on; setValue, showEvent and
 * hideEvent each call _sync.
 */
#include "ui/controls/Spinner.h"

#include "core/Theme.h"
#include "ui/Motion.h"
#include "ui/controls/Style.h"

#include <QPainter>
#include <QTimer>

namespace kestrova::ui {

namespace {
constexpr int _frameMs = 16;
constexpr qreal _turnMs = 1400;
} // namespace

Spinner::Spinner(int size, qreal stroke, QWidget* parent)
    : QWidget(parent), _size(size), _stroke(stroke), _timer(new QTimer(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer->setInterval(_frameMs);
    connect(_timer, &QTimer::timeout, this, [this] {
        _phase += _frameMs / _turnMs;
        // Keeps the remainder instead of going back to 0, so the turn stays even: a step is 16 /
        // 1400, about 0.0114, or 87.5 steps a turn.
        if (_phase >= 1) _phase -= 1;
        update();
    });
}

void Spinner::setColor(const QColor& c) {
    _color = c;
    update();
}

void Spinner::setValue(qreal v) {
    _value = v;
    _sync();
    update();
}

void Spinner::setDiameter(int size) {
    _size = size;
    updateGeometry();
    update();
}

void Spinner::_sync() {
    const bool turn = _value < 0 && isVisible() && Motion::enabled();
    // An active timer is left alone, as start() would begin its interval anew.
    if (turn && !_timer->isActive())
        _timer->start();
    else if (!turn)
        _timer->stop();
}

void Spinner::showEvent(QShowEvent*) {
    _sync();
}

void Spinner::hideEvent(QHideEvent*) {
    _sync();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int d = std::min({_size, width(), height()});
    const QRectF box((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    // Standing still, the ring shows a fixed three-quarter arc.
    const qreal phase = Motion::enabled() ? _phase : 0.5;
    Style::paintSpinner(p, box, _color.isValid() ? _color : theme().colors.accent, _stroke, phase, _value);
}

} // namespace kestrova::ui
