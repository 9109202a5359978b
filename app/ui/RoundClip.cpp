/*
 * Keeps a transparent child widget on top of its target to give the target rounded corners. An
 * event filter on the target leads to _sync, which matches the geometry and chooses between
 * masking the target and painting its corners. paintEvent then draws the corner ears and the
 * border over the finished content.
 */
#include "ui/RoundClip.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kestrova::ui {

RoundClip::RoundClip(QWidget* target, const Radii& radii, QColor border, QColor outside)
    : QWidget(target), _target(target), _radii(radii), _border(border), _outside(outside) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The target is also the parent, so the overlay is destroyed with it and the raw pointer stays
    // usable.
    target->installEventFilter(this);
    _sync();
}

void RoundClip::setOutside(const QColor& c) {
    _outside = c;
    // A full sync, since going between a valid and an invalid colour also switches the mask off or
    // on.
    _sync();
}

void RoundClip::setBorder(const QColor& c) {
    _border = c;
    update();
}

bool RoundClip::eventFilter(QObject* o, QEvent* e) {
    if (o == _target) {
        switch (e->type()) {
        case QEvent::Resize:
        case QEvent::LayoutDirectionChange:
            _sync();
            break;
        case QEvent::ChildAdded:
            // A child added later must stay below the overlay.
            QTimer::singleShot(0, this, [this] { raise(); });
            break;
        default:
            break;
        }
    }
    return false;
}

void RoundClip::_sync() {
    setGeometry(_target->rect());
    raise();
    if (_outside.isValid()) {
        _target->clearMask();
    } else {
        const QPainterPath path = roundedPath(QRectF(_target->rect()), _radii, _target->layoutDirection());
        // A region consists of whole pixels, so this edge is not anti-aliased.
        _target->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    update();
}

void RoundClip::paintEvent(QPaintEvent* e) {
    // The ears lie in the corner squares and the border along the edges: a repaint of the
    // content strictly inside them (a list scrolled or refilled) needs nothing from the overlay.
    const int corner = int(std::ceil(std::max({_radii.topStart, _radii.topEnd, _radii.bottomEnd, _radii.bottomStart})));
    // For 200 by 100 with radius 12 the two rectangles form a cross that leaves out the four 12 by
    // 12 corners and the 1-pixel edges between them.
    const QRegion inside = QRegion(rect().adjusted(1, corner, -1, -corner)) + QRegion(rect().adjusted(corner, 1, -corner, -1));
    if ((e->region() - inside).isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    if (_outside.isValid()) {
        QPainterPath ears;
        ears.addRect(r);
        ears = ears.subtracted(roundedPath(r, _radii, layoutDirection()));
        p.fillPath(ears, _outside);
    }
    if (_border.isValid()) {
        p.setPen(QPen(_border, 1));
        p.setBrush(Qt::NoBrush);
        Radii inner = _radii;
        // A 1-pixel pen is centred on its path, so insetting by 0.5 puts the line on the outermost
        // pixels. The radii shrink equally to keep the curves concentric: 12 becomes 11.5.
        for (qreal* v : {&inner.topStart, &inner.topEnd, &inner.bottomEnd, &inner.bottomStart})
            *v = std::max<qreal>(0, *v - 0.5);
        p.drawPath(roundedPath(r.adjusted(0.5, 0.5, -0.5, -0.5), inner, layoutDirection()));
    }
}

} // namespace kestrova::ui
