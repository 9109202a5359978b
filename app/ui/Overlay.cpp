/*
 * Draws a barrier and a panel's shadow over an area, and manages dismissal and focus while it is
 * open. Frames enter a shared list when constructed and leave it when destroyed, and topmost reads
 * that list from the end. The focus calls belong in order: rememberFocus before focusPanel, then
 * restoreFocus on closing, since the first ignores a focus that is already inside the frame.
 */
#include "ui/Overlay.h"

#include "core/Theme.h"
#include "ui/Navigator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace kestrova::ui {

namespace {

QList<QPointer<OverlayFrame>>& _openOverlays() {
    static QList<QPointer<OverlayFrame>> list;
    return list;
}

} // namespace

QList<QWidget*> focusablesIn(QWidget* root) {
    QList<QWidget*> out;
    if (!root) return out;
    QWidget* w = root;
    do {
        w = w->nextInFocusChain();
        // The focus chain is a ring, so the walk ends on returning to root. isVisibleTo accepts
        // widgets whose root is not shown yet, and widgets with a proxy are skipped because focus
        // would land on the proxy.
        if (w != root && root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(root) && !w->focusProxy())
            out.append(w);
    } while (w && w != root);
    return out;
}

OverlayFrame::OverlayFrame(QWidget* parent, QColor barrier, bool dismissible, std::function<void()> onDismiss)
    : QWidget(parent), _barrier(barrier), _dismissible(dismissible), _onDismiss(std::move(onDismiss)) {
    // Key events that nothing inside handles (arrows in a menu without focus, Escape) land here.
    setFocusPolicy(Qt::ClickFocus);
    _openOverlays().append(this);
}

OverlayFrame::~OverlayFrame() {
    _openOverlays().removeAll(this);
}

void OverlayFrame::setPanel(QWidget* panel, const Radii& radii, int elevation) {
    _panel = panel;
    _radii = radii;
    _elevation = elevation;
    update();
}

void OverlayFrame::setBarrierOpacity(qreal o) {
    _barrierOpacity = o;
    update();
}

void OverlayFrame::dismiss() {
    if (_dismissible && _onDismiss) _onDismiss();
}

void OverlayFrame::rememberFocus() {
    QWidget* f = QApplication::focusWidget();
    if (f && f->window() == window() && !isAncestorOf(f)) _focusBefore = f;
}

void OverlayFrame::focusPanel() {
    if (!_panel) return;
    // A widget in the panel that already took the focus keeps it. Otherwise the order is the first
    // Tab stop, the panel, then this frame, so that keys don't go to the page below.
    if (QWidget* f = QApplication::focusWidget(); f && _panel->isAncestorOf(f)) return;
    const auto list = focusablesIn(_panel);
    if (!list.isEmpty())
        list.first()->setFocus(Qt::PopupFocusReason);
    else if (_panel->focusPolicy() != Qt::NoFocus)
        _panel->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

void OverlayFrame::restoreFocus() {
    if (_focusBefore && _focusBefore->isVisible() && _focusBefore->isEnabled() && !isDiscarded(_focusBefore))
        _focusBefore->setFocus(Qt::PopupFocusReason);
}

OverlayFrame* OverlayFrame::topmost(const QWidget* window) {
    const auto& list = _openOverlays();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        OverlayFrame* f = *it;
        if (f && f->window() == window && f->isVisible() && !isDiscarded(f)) return f;
    }
    return nullptr;
}

void OverlayFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (_barrier.alpha() > 0 && _barrierOpacity > 0) {
        QColor c = _barrier;
        // The two opacities multiply: a barrier of alpha 0.5 at half opacity is painted at 0.25.
        c.setAlphaF(float(c.alphaF() * _barrierOpacity));
        p.fillRect(rect(), c);
    }
    if (_panel && _elevation > 0 && _panel->isVisible()) {
        p.setRenderHint(QPainter::Antialiasing);
        paintShadow(p, QRectF(_panel->geometry()), _radii, _elevation, theme().colors.shadow,
                    layoutDirection());
    }
}

void OverlayFrame::mousePressEvent(QMouseEvent* e) {
    // Presses inside the panel that the panel's widgets ignore bubble up here: they are not outside.
    if (_panel && _panel->geometry().contains(e->position().toPoint())) {
        e->accept();
        return;
    }
    // Accepted even when dismissal is not allowed, so the press doesn't travel on to the page.
    e->accept();
    dismiss();
}

bool OverlayFrame::focusNextPrevChild(bool next) {
    // Tab stays inside the panel: the focus cycles through its widgets and never reaches the page
    // below the barrier.
    const auto list = focusablesIn(_panel ? _panel.data() : this);
    // True reports Tab as handled; false would let it move on out of the overlay.
    if (list.isEmpty()) return true;
    const int at = list.indexOf(QApplication::focusWidget());
    int to;
    if (at < 0)
        to = next ? 0 : int(list.size()) - 1;
    else
        to = (at + (next ? 1 : -1) + int(list.size())) % int(list.size());
    list[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace kestrova::ui
