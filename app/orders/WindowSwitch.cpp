/*
 * Swaps a child view when its window's width crosses a threshold. Each show looks the window up
 * and moves the event filter to it, then _check builds or keeps the child; later resizes of that
 * window come back through the filter to _check.
 */
#include "orders/WindowSwitch.h"

#include "ui/Navigator.h"

#include <QBoxLayout>
#include <QEvent>

namespace kestrova {

void relayoutUpwards(QWidget* from) {
    for (QWidget* w = from; w; w = w->parentWidget()) {
        if (QLayout* l = w->layout()) l->invalidate();
        w->updateGeometry();
        if (w->isWindow()) break;
    }
}

WindowSwitch::WindowSwitch(int threshold, std::function<QWidget*(bool)> build, QWidget* parent)
    : QWidget(parent), _threshold(threshold), _build(std::move(build)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
}

void WindowSwitch::_watch() {
    QWidget* w = window();
    if (w == _window) return;
    if (_window) _window->removeEventFilter(this);
    _window = w;
    if (_window) _window->installEventFilter(this);
}

void WindowSwitch::_check() {
    if (!_window) return;
    const int wide = _window->width() >= _threshold ? 1 : 0;
    // A null child is built again even when the width is on the same side as before, for instance
    // after the child was destroyed elsewhere.
    if (wide == _wide && _child) return;
    _wide = wide;
    if (_child) ui::discard(_child);
    _child = _build ? _build(wide == 1) : nullptr;
    if (_child) {
        layout()->addWidget(_child);
        // A child added to a parent that is already visible stays hidden until it is shown.
        if (isVisible()) _child->show();
        relayoutUpwards(this);
    }
}

void WindowSwitch::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _watch();
    _check();
}

bool WindowSwitch::eventFilter(QObject* watched, QEvent* e) {
    if (watched == _window && e->type() == QEvent::Resize) _check();
    return QWidget::eventFilter(watched, e);
}

} // namespace kestrova
