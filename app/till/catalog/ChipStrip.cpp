/*
 * Shows the chips in a scroll area without visible scroll bars and lays an arrow button over each
 * side that has more to show. Arrow clicks, the wheel and reveal requests all end in the
 * horizontal scroll bar's value, and the bar's signals then update the arrows. Positions are
 * measured from the content's start edge, as the bar's value is, so the same arithmetic serves
 * both layout directions. A reveal asked for before the strip is visible and wide enough waits for
 * a later resize or show.
 */
#include "till/catalog/ChipStrip.h"

#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Style.h"

#include <QAbstractButton>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace kestrova {

namespace {
constexpr int _fade = 16;   // the gradient on the inner side of an edge
constexpr int _circle = 28; // the arrow's round button
} // namespace

// An edge over the chips: the page colour, fading out towards the chips over its inner 16 pixels,
// and a round arrow button in its solid part. `forward` edges stand at the end.
class ChipStrip::Edge : public QAbstractButton {
public:
    Edge(bool forward, QWidget* parent) : QAbstractButton(parent), _forward(forward) {
        setObjectName(forward ? QStringLiteral("catalogChipsForward") : QStringLiteral("catalogChipsBack"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus); // the search field keeps the focus for the scanner
        setAttribute(Qt::WA_Hover);
        setAccessibleName(kestrova::tr(forward ? "more" : "back"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors& c = theme().colors;
        // Which side faces the chips: the end side of a back edge, the start side of a forward one.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The chips lie to the right of a back edge in left-to-right layout and of a forward edge
        // in right-to-left layout, which are the two cases where both flags are equal.
        const bool innerOnRight = _forward == rtl;
        QColor clear = c.pageBackground;
        clear.setAlpha(0);
        const qreal w = width();
        QLinearGradient g(innerOnRight ? QPointF(w - _fade, 0) : QPointF(_fade, 0),
                          innerOnRight ? QPointF(w, 0) : QPointF(0, 0));
        // Points before the gradient's start take its first colour, so the part outside the fade
        // is painted solid.
        g.setColorAt(0, c.pageBackground);
        g.setColorAt(1, clear);
        p.fillRect(rect(), g);
        const qreal solid = w - _fade;
        const QRectF circle(innerOnRight ? (solid - _circle) / 2.0 : _fade + (solid - _circle) / 2.0,
                            (height() - _circle) / 2.0, _circle, _circle);
        QPainterPath shape;
        shape.addEllipse(circle);
        p.fillPath(shape, c.surface);
        p.setPen(QPen(c.border, 1));
        p.drawPath(shape);
        ui::ControlState s;
        s.hovered = underMouse();
        s.pressed = isDown();
        ui::Style::paintStateLayer(p, shape, s, c.text);
        ui::paintIcon(p, circle, _forward ? ui::icons::chevronRight : ui::icons::chevronLeft, 20, c.text, rtl);
    }

private:
    bool _forward;
};

ChipStrip::ChipStrip(QWidget* parent) : QWidget(parent) {
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("catalogChipScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's size but doesn't shrink below its minimum, so the row
    // overflows only when the chips need more room.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    // Wheel events reach the viewport first, so they are caught there before the scroll area
    // handles them.
    _scroll->viewport()->installEventFilter(this);
    _back = new Edge(false, this);
    _forward = new Edge(true, this);
    connect(_back, &QAbstractButton::clicked, this, [this] { step(false); });
    connect(_forward, &QAbstractButton::clicked, this, [this] { step(true); });
    QScrollBar* bar = _scroll->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { _placeEdges(); });
    // The range changes when the chips or the strip change size, which can make an edge necessary
    // without any scrolling.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { _placeEdges(); });
    _placeEdges();
}

void ChipStrip::setContent(QWidget* content) {
    // Read before the swap, because new content changes the bar's range and may cut its value. The
    // content must not be null, as its layout is used below.
    const int value = _scroll->horizontalScrollBar()->value();
    _scroll->setWidget(content); // deletes the previous chips
    _content = content;
    if (QLayout* l = content->layout()) l->activate();
    _scroll->horizontalScrollBar()->setValue(value);
    _placeEdges();
}

bool ChipStrip::canScrollBack() const {
    const QScrollBar* bar = _scroll->horizontalScrollBar();
    return bar->value() > bar->minimum();
}

bool ChipStrip::canScrollForward() const {
    const QScrollBar* bar = _scroll->horizontalScrollBar();
    return bar->value() < bar->maximum();
}

// In right-to-left layout a chip at x 500 and 80 wide in a content of 600 starts at 20. The chip
// must lie inside the current content.
int ChipStrip::_startOf(const QWidget* chip) const {
    const int x = chip->mapTo(_content, QPoint(0, 0)).x();
    return layoutDirection() == Qt::RightToLeft ? _content->width() - (x + chip->width()) : x;
}

QList<QWidget*> ChipStrip::_chips() const {
    QList<QWidget*> out;
    if (!_content) return out;
    // Visibility is asked relative to the content, so chips still count while the strip itself is
    // hidden.
    for (QWidget* w : _content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(_content)) out << w;
    // Children come in the order they were added; step relies on their order along the row.
    std::sort(out.begin(), out.end(), [this](QWidget* a, QWidget* b) { return _startOf(a) < _startOf(b); });
    return out;
}

void ChipStrip::_scrollTo(int value) {
    QScrollBar* bar = _scroll->horizontalScrollBar();
    // Callers pass unchecked targets: a first chip at 0 asks for -40, which becomes 0.
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

void ChipStrip::reveal(QWidget* chip) {
    // Measured once the strip has its size: a strip being built or laid out has none yet.
    _pendingReveal = chip;
    // Several requests before the timer fires share one run, and the last chip wins.
    if (_revealQueued) return;
    _revealQueued = true;
    QTimer::singleShot(0, this, [this] {
        _revealQueued = false;
        _applyReveal();
    });
}

void ChipStrip::_applyReveal() {
    // The request is kept here, not dropped, so that resizeEvent or showEvent can try again. Up to
    // twice the edge width there is no room between the edges.
    if (!_pendingReveal || !isVisible() || width() <= 2 * edgeWidth) return;
    QWidget* chip = _pendingReveal;
    // Cleared once it is handled, or each later resize would pull the row back to this chip.
    _pendingReveal = nullptr;
    // The chips may have been replaced since the request; a chip from outside the current content
    // has no position in it.
    if (!_content || !_content->isAncestorOf(chip)) return;
    if (QLayout* l = _content->layout()) l->activate();
    const int v = _scroll->horizontalScrollBar()->value();
    const int view = _scroll->viewport()->width();
    const int start = _startOf(chip), end = start + chip->width();
    // An edge counts only where it is shown. At value 100 a chip starting at 120 lies under the
    // back edge, and scrolling to 80 puts it right beside that edge. At value 0 in a view of 400,
    // a chip ending at 450 passes 360, and scrolling to 90 brings its end to 360.
    if (start < v + (v > 0 ? edgeWidth : 0))
        _scrollTo(start - edgeWidth);
    else if (end > v + view - (canScrollForward() ? edgeWidth : 0))
        _scrollTo(end - view + edgeWidth);
}

void ChipStrip::step(bool forward) {
    const int v = _scroll->horizontalScrollBar()->value();
    const int view = _scroll->viewport()->width();
    const QList<QWidget*> chips = _chips();
    if (forward) {
        // The first chip that the forward edge covers comes in just after the back edge.
        for (QWidget* chip : chips)
            if (_startOf(chip) + chip->width() > v + view - edgeWidth) {
                // At value 0 in a view of 400, a chip from 340 to 420 gives 300. The maximum makes
                // the target lie ahead even when a wide chip already starts at the back edge.
                _scrollTo(std::max(v + 1, _startOf(chip) - edgeWidth));
                return;
            }
        // No chip reaches under the forward edge, so move by the width between the edges, 320 in a
        // view of 400.
        _scrollTo(v + view - 2 * edgeWidth);
    } else {
        // Searched from the end, so the chip found is the nearest one that starts under or before
        // the back edge.
        for (auto it = chips.crbegin(); it != chips.crend(); ++it)
            if (_startOf(*it) < v + edgeWidth) {
                // At value 500 in a view of 400, a chip from 480 to 560 gives 200, which puts its
                // end at 360, just before the forward edge.
                _scrollTo(std::min(v - 1, _startOf(*it) + (*it)->width() - view + edgeWidth));
                return;
            }
        _scrollTo(v - view + 2 * edgeWidth);
    }
}

void ChipStrip::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The scroll area takes the full width because the edges lie over it and use up no space
    // beside it.
    _scroll->setGeometry(rect());
    _placeEdges();
    _applyReveal();
}

void ChipStrip::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _applyReveal();
}

void ChipStrip::_placeEdges() {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect start(rtl ? width() - edgeWidth : 0, 0, edgeWidth, height());
    const QRect end(rtl ? 0 : width() - edgeWidth, 0, edgeWidth, height());
    _back->setGeometry(start);
    _forward->setGeometry(end);
    // A hidden edge leaves the chips beneath it free to be clicked.
    _back->setVisible(canScrollBack());
    _forward->setVisible(canScrollForward());
    _back->raise();
    _forward->raise();
}

bool ChipStrip::eventFilter(QObject* watched, QEvent* e) {
    if (watched == _scroll->viewport()) {
        if (e->type() == QEvent::Wheel) {
            // An ordinary wheel turns the row: down and right move towards its end.
            const auto* w = static_cast<QWheelEvent*>(e);
            const QPoint pixels = w->pixelDelta();
            const QPoint angle = w->angleDelta();
            // Pixel deltas are preferred when the device sends them, and vertical movement wins
            // over horizontal. A wheel turned down by -120 adds 120 to the bar's value.
            int delta = !pixels.isNull() ? (pixels.y() != 0 ? pixels.y() : -pixels.x())
                                         : (angle.y() != 0 ? angle.y() : -angle.x());
            if (delta == 0) return false;
            _scrollTo(_scroll->horizontalScrollBar()->value() - delta);
            // Consumed even at the end of the row, so the scroll area doesn't handle the same turn
            // again.
            return true;
        }
        // The edges swap sides with the direction; the event still goes on to its normal handling.
        if (e->type() == QEvent::LayoutDirectionChange) _placeEdges();
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace kestrova
