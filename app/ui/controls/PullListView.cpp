/*
 * Adds pull-to-refresh to a scrolling list. Wheel steps and mouse drags both feed one pull
 * distance, from which _placeIndicator works out where the indicator sits; letting go leads to
 * _release, which either starts the refresh or puts the distance back to zero. While a refresh
 * runs, the flag set by _run makes further pulls and releases do nothing, and the distance stays
 * at the trigger until it ends.
 */
#include "ui/controls/PullListView.h"

#include "core/Theme.h"
#include "ui/Async.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/controls/Spinner.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace kestrova::ui {

namespace {
constexpr qreal _pullListMax = 112;
constexpr int _pullListDisc = 40;
constexpr int _pullListRestTop = 16; // the indicator's top while refreshing

// The indicator: a white disc with a shadow under the turning ring.
class PullListIndicator : public QWidget {
public:
    explicit PullListIndicator(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The extra 8 pixels on each side leave room for the disc's shadow.
        resize(_pullListDisc + 16, _pullListDisc + 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(8, 8, _pullListDisc, _pullListDisc);
        paintShadow(p, disc, Radii::all(_pullListDisc / 2.0), 3, theme().colors.shadow);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colors.surface);
        p.drawEllipse(disc);
    }
};
} // namespace

PullListView::PullListView(QWidget* parent) : QListView(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    _indicator = new PullListIndicator(this);
    _spinner = new Spinner(24, 2.5, _indicator);
    _spinner->move((_indicator->width() - 24) / 2, (_indicator->height() - 24) / 2);
    _indicator->hide();
    _wheelIdle = new QTimer(this);
    _wheelIdle->setSingleShot(true);
    // A wheel has no release event, so 180 ms without another pull step counts as letting go.
    _wheelIdle->setInterval(180);
    connect(_wheelIdle, &QTimer::timeout, this, [this] { _release(); });
}

void PullListView::setOnRefresh(std::function<QCoro::Task<>()> refresh) {
    _onRefresh = std::move(refresh);
}

void PullListView::refresh() {
    if (!_onRefresh || _refreshing) return;
    // QCoro tasks start at once, so _refreshing is already set when this returns and a second call
    // is ignored.
    spawn(_run());
}

QCoro::Task<> PullListView::_run() {
    Guard guard(this);
    _refreshing = true;
    _pulled = trigger;
    _spinner->setValue(-1);
    _placeIndicator();
    std::exception_ptr failure;
    try {
        auto running = _onRefresh();
        co_await std::move(running);
    } catch (...) {
        // Kept until the indicator is put away, then thrown on to whoever runs the task.
        failure = std::current_exception();
    }
    // The view may be gone after the await, so its members are touched only while the guard holds.
    if (guard) {
        _refreshing = false;
        _pulled = 0;
        _placeIndicator();
    }
    if (failure) std::rethrow_exception(failure);
}

bool PullListView::_atTop() const {
    return verticalScrollBar()->value() == verticalScrollBar()->minimum();
}

bool PullListView::isPulling() const {
    // Also true during a refresh, as _run holds _pulled at 64, and from a mere press at the top.
    return _pulled > 0 || _wheelIdle->isActive() || _dragStart >= 0;
}

// The ring fills to 0.8 at most: a distance of 32 gives 0.4, and 64 or more gives 0.8.
void PullListView::_pull(qreal distance) {
    if (_refreshing || !_onRefresh) return;
    _pulled = std::clamp<qreal>(distance, 0, _pullListMax);
    // While pulling the ring fills up to the trigger distance.
    _spinner->setValue(std::min<qreal>(1, _pulled / trigger) * 0.8);
    _placeIndicator();
}

void PullListView::_release() {
    if (_refreshing) return;
    if (_pulled >= trigger) {
        refresh();
        return;
    }
    _pulled = 0;
    _placeIndicator();
}

void PullListView::_placeIndicator() {
    if (_pulled <= 0 && !_refreshing) {
        _indicator->hide();
        return;
    }
    // Slides from -40, with the disc just above the view, to 16 at the full pull of 112, which is
    // also the resting place; a pull of 64 gives -8. The 8 subtracted below is the shadow margin.
    const qreal top = _refreshing ? _pullListRestTop : _pulled / _pullListMax * (_pullListRestTop + 40) - 40;
    _indicator->move((width() - _indicator->width()) / 2, int(top) - 8);
    _indicator->show();
    _indicator->raise();
}

void PullListView::resizeEvent(QResizeEvent* e) {
    QListView::resizeEvent(e);
    _placeIndicator();
}

void PullListView::wheelEvent(QWheelEvent* e) {
    const int dy = e->angleDelta().y() ? e->angleDelta().y() : e->pixelDelta().y();
    if (_onRefresh && dy > 0 && _atTop()) {
        // A usual wheel notch of 120 adds 30, so the third notch in quick succession passes 64.
        _pull(_pulled + dy / 4.0);
        _wheelIdle->start();
        e->accept();
        return;
    }
    if (_pulled > 0 && !_refreshing) {
        _pulled = 0;
        _placeIndicator();
    }
    QListView::wheelEvent(e);
}

void PullListView::mousePressEvent(QMouseEvent* e) {
    // Dragging the list down at the top pulls, as a touch screen would.
    if (_onRefresh && e->button() == Qt::LeftButton && _atTop()) _dragStart = e->position().y();
    QListView::mousePressEvent(e);
}

void PullListView::mouseMoveEvent(QMouseEvent* e) {
    if (_dragStart >= 0 && (e->buttons() & Qt::LeftButton)) {
        // Half the mouse travel counts, so a drag of 128 pixels reaches the trigger.
        _pull((e->position().y() - _dragStart) / 2);
        if (_pulled > 0) {
            e->accept();
            return;
        }
    }
    QListView::mouseMoveEvent(e);
}

void PullListView::mouseReleaseEvent(QMouseEvent* e) {
    // Read first, since _release can set _pulled back to zero.
    const bool wasPull = _dragStart >= 0 && _pulled > 0;
    if (_dragStart >= 0) {
        _dragStart = -1;
        _release();
    }
    // A pull is not a click on the row it started on.
    if (wasPull) {
        e->accept();
        return;
    }
    QListView::mouseReleaseEvent(e);
}

} // namespace kestrova::ui
