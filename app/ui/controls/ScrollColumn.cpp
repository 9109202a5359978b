/*
 * Turns wheel steps at the top and drags on the background into one pull distance, _pulled. Both
 * go through _pull and end in _release, which starts the refresh or drops the pull. _run keeps the
 * indicator out while the action is awaited. _placeIndicator works from _pulled and _refreshing,
 * so it has to be called after either changes. While _refreshing is set, further pulls and
 * releases are ignored.
 */
#include "ui/controls/ScrollColumn.h"

#include "core/Theme.h"
#include "ui/Async.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace kestrova::ui {

namespace {
constexpr qreal _trigger = 64; // pull distance that starts a refresh
constexpr qreal _maxPull = 112;
constexpr int _indicatorSize = 40;
constexpr int _restTop = 16; // the indicator's top while refreshing

// The indicator: a white disc with a shadow and the turning ring.
class PullIndicator : public QWidget {
public:
    explicit PullIndicator(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(_indicatorSize + 16, _indicatorSize + 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(8, 8, _indicatorSize, _indicatorSize);
        paintShadow(p, disc, Radii::all(_indicatorSize / 2.0), 3, theme().colors.shadow);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colors.surface);
        p.drawEllipse(disc);
    }
};
} // namespace

ScrollColumn::ScrollColumn(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    _content = new QWidget;
    _content->setAutoFillBackground(false);
    _column = new QVBoxLayout(_content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    // The stretch stays last in the layout: it takes up the spare height, so short content sits at
    // the top.
    _column->addStretch(1);
    setWidget(_content);
    _content->setAutoFillBackground(false); // setWidget turns it on: what lies behind shows through
    _indicator = new PullIndicator(this);
    _spinner = new Spinner(24, 2.5, _indicator);
    _spinner->move((_indicator->width() - 24) / 2, (_indicator->height() - 24) / 2);
    _indicator->hide();
    _wheelIdle = new QTimer(this);
    _wheelIdle->setSingleShot(true);
    _wheelIdle->setInterval(180);
    connect(_wheelIdle, &QTimer::timeout, this, [this] { _release(); });
}

void ScrollColumn::addWidget(QWidget* w, int stretch) {
    // Inserts before the trailing stretch: with two widgets and the stretch count() is 3, so the
    // new one goes in at index 2.
    _column->insertWidget(_column->count() - 1, w, stretch);
}

void ScrollColumn::setContentMargins(int left, int top, int right, int bottom) {
    _column->setContentsMargins(left, top, right, bottom);
}

void ScrollColumn::setSpacing(int spacing) {
    _column->setSpacing(spacing);
}

void ScrollColumn::setOnRefresh(std::function<QCoro::Task<>()> refresh) {
    _onRefresh = std::move(refresh);
}

void ScrollColumn::refresh() {
    if (!_onRefresh || _refreshing) return;
    spawn(_run());
}

QCoro::Task<> ScrollColumn::_run() {
    // The widget can be destroyed while the action is suspended, so guard is tested before members
    // are touched again.
    Guard guard(this);
    _refreshing = true;
    _pulled = _trigger;
    _spinner->setValue(-1);
    _placeIndicator();
    // The failure is held back until the indicator is put away, so both outcomes reset the state.
    std::exception_ptr failure;
    try {
        auto running = _onRefresh();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard) {
        _refreshing = false;
        _pulled = 0;
        _placeIndicator();
    }
    if (failure) std::rethrow_exception(failure);
}

void ScrollColumn::_pull(qreal distance) {
    if (_refreshing || !_onRefresh) return;
    // An upward drag gives a negative distance, which becomes 0. At 32 pixels the ring shows 0.4;
    // from 64 on it stays at 0.8, so it never closes.
    _pulled = std::clamp<qreal>(distance, 0, _maxPull);
    // While pulling the ring fills up to the trigger distance.
    _spinner->setValue(std::min<qreal>(1, _pulled / _trigger) * 0.8);
    _placeIndicator();
}

bool ScrollColumn::isPulling() const {
    return _pulled > 0 || _wheelIdle->isActive() || _dragStart >= 0;
}

void ScrollColumn::_release() {
    if (_refreshing) return;
    if (_pulled >= _trigger) {
        refresh();
        return;
    }
    _pulled = 0;
    _placeIndicator();
}

void ScrollColumn::_placeIndicator() {
    if (_pulled <= 0 && !_refreshing) {
        _indicator->hide();
        return;
    }
    // A pull of 64 gives 64 / 112 * 56 - 40 = -8, partly above the edge, and the full 112 gives
    // 16, the resting top. The 8 taken off below is the margin around the disc.
    const qreal top = _refreshing ? _restTop : _pulled / _maxPull * (_restTop + 40) - 40;
    _indicator->move((width() - _indicator->width()) / 2, int(top) - 8);
    _indicator->show();
    _indicator->raise();
}

void ScrollColumn::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    _placeIndicator();
}

void ScrollColumn::wheelEvent(QWheelEvent* e) {
    // A notch of 120 adds 30 pixels, so three notches in a row (90) pass the trigger and two (60)
    // do not.
    const int dy = e->angleDelta().y() ? e->angleDelta().y() : e->pixelDelta().y();
    if (_onRefresh && dy > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum()) {
        _pull(_pulled + dy / 4.0);
        // A wheel has no release, so 180 ms without another step counts as letting go; each step
        // restarts the wait.
        _wheelIdle->start();
        e->accept();
        return;
    }
    if (_pulled > 0 && !_refreshing) {
        _pulled = 0;
        _placeIndicator();
    }
    QScrollArea::wheelEvent(e);
}

bool ScrollColumn::viewportEvent(QEvent* e) {
    // Dragging the column's background down at the top pulls, as a touch screen would.
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (_onRefresh && m->button() == Qt::LeftButton &&
            verticalScrollBar()->value() == verticalScrollBar()->minimum())
            _dragStart = m->position().y();
        break;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Half the mouse travel: reaching the trigger takes a 128-pixel drag.
        if (_dragStart >= 0) _pull((m->position().y() - _dragStart) / 2);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (_dragStart >= 0) {
            _dragStart = -1;
            _release();
        }
        break;
    default:
        break;
    }
    return QScrollArea::viewportEvent(e);
}

} // namespace kestrova::ui
