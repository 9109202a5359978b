/*
 * Turns width changes into rebuilds of a child widget. Breakpoints filters the events of the
 * watched widget and of the widget whose width counts, reduces the width to a bucket and emits
 * crossed when that number changes. Responsive answers by replacing its child, after a first build
 * that waits for a resize or show event. KeyedSlot replaces its child in the same way, driven by a
 * key instead of a width.
 */
#include "ui/Responsive.h"

#include <QEvent>
#include <QResizeEvent>

namespace kestrova::ui {

bool isPc(const QWidget* w) {
    return w && w->window()->width() >= breakpoints::pc;
}

// ---- Breakpoints ----

Breakpoints::Breakpoints(QWidget* watched, QList<int> thresholds, Basis basis)
    : QObject(watched), _watched(watched), _thresholds(std::move(thresholds)), _basis(basis) {
    std::sort(_thresholds.begin(), _thresholds.end());
    // The filter goes on first and _watch picks the target before the bucket is computed, because
    // width() reads 0 without a target. No signal is emitted for this starting bucket.
    watched->installEventFilter(this);
    _watch();
    _bucket = bucketOf(width(), _thresholds);
}

// Counts the thresholds at or below the width, so a threshold listed twice raises the bucket by
// two.
int Breakpoints::bucketOf(int width, const QList<int>& thresholds) {
    int b = 0;
    for (int t : thresholds)
        if (width >= t) ++b;
    return b;
}

int Breakpoints::width() const {
    return _target ? _target->width() : 0;
}

void Breakpoints::_watch() {
    // The window can change when the watched widget is moved into another one.
    QWidget* target = _basis == Basis::Own ? _watched.data() : (_watched ? _watched->window() : nullptr);
    if (target == _target) return;
    // The watched widget already carries this filter from the constructor. Removing it here when
    // the target changes would lose later ParentChange events.
    if (_target && _target != _watched) _target->removeEventFilter(this);
    _target = target;
    if (_target && _target != _watched) _target->installEventFilter(this);
}

void Breakpoints::_check() {
    const int b = bucketOf(width(), _thresholds);
    if (b == _bucket) return;
    // Stored before the signal, so a slot that calls bucket() gets the new value.
    _bucket = b;
    emit crossed(b);
}

bool Breakpoints::eventFilter(QObject* o, QEvent* e) {
    if (o == _watched && e->type() == QEvent::ParentChange) {
        _watch();
        _check();
    } else if (o == _target && e->type() == QEvent::Resize) {
        _check();
    }
    return false;
}

// ---- Responsive ----

Responsive::Responsive(QList<int> thresholds, Basis basis, std::function<QWidget*(int)> build,
                       QWidget* parent)
    : QWidget(parent), _build(std::move(build)) {
    _points = new Breakpoints(this, std::move(thresholds), basis);
    connect(_points, &Breakpoints::crossed, this, [this](int b) {
        // Crossings before the first build are ignored; that build reads the current bucket
        // itself.
        if (_built >= 0) _rebuild(b);
    });
}

void Responsive::_rebuild(int bucket) {
    if (bucket == _built && _child) return;
    if (_child) discard(_child);
    // Set even if the builder returns null, so an empty result stays until the next crossing.
    _built = bucket;
    _child = _build ? _build(bucket) : nullptr;
    if (_child) {
        _child->setParent(this);
        _child->setGeometry(rect());
        // setParent hides a widget it moves, so it has to be shown again. There is no layout here,
        // hence the geometry set by hand.
        _child->show();
    }
    updateGeometry();
}

void Responsive::resizeEvent(QResizeEvent*) {
    // The first real width decides the first child; later crossings come through Breakpoints.
    if (_built < 0) _rebuild(_points->bucket());
    if (_child) _child->setGeometry(rect());
}

void Responsive::showEvent(QShowEvent*) {
    // Covers being shown without a resize event having built the child.
    if (_built < 0) _rebuild(_points->bucket());
}

QSize Responsive::sizeHint() const {
    return _child ? _child->sizeHint() : QWidget::sizeHint();
}

QSize Responsive::minimumSizeHint() const {
    return _child ? _child->minimumSizeHint() : QSize(0, 0);
}

// ---- KeyedSlot ----

KeyedSlot::KeyedSlot(QWidget* parent) : QWidget(parent) {}

void KeyedSlot::show(const QString& key, Builder make) {
    // A null child never counts as a match: after a builder that gave nothing, or once the child
    // was destroyed elsewhere, the same key builds again.
    if (_hasKey && key == _key && _child) return;
    if (_child) discard(_child);
    _key = key;
    _hasKey = true;
    _child = make ? make() : nullptr;
    if (_child) {
        _child->setParent(this);
        _child->setGeometry(rect());
        _child->show();
    }
    updateGeometry();
}

void KeyedSlot::resizeEvent(QResizeEvent*) {
    if (_child) _child->setGeometry(rect());
}

QSize KeyedSlot::sizeHint() const {
    return _child ? _child->sizeHint() : QWidget::sizeHint();
}

QSize KeyedSlot::minimumSizeHint() const {
    return _child ? _child->minimumSizeHint() : QSize(0, 0);
}

} // namespace kestrova::ui
