/*
 * Keeps a row of equal segments, paints them and turns clicks and keys into a changed selection.
 * Mouse release and Space or Enter both end in _activate, the only place that emits
 * selectionChanged; the setters change the selection silently. Painting and hit testing share
 * _segmentRect, so both follow the mirrored order right to left. _hover, _pressed and _focus are
 * indexes into _segments, with -1 for none in the first two.
 */
#include "ui/controls/SegmentedButton.h"

#include "ui/controls/Icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kestrova::ui {

namespace {
constexpr int _padding = 12; // each side of a segment's content
constexpr int _iconSize = 18;
constexpr int _iconGap = 8;
} // namespace

SegmentedButton::SegmentedButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    // Without tracking, moves arrive only while a button is held, and _hover would not follow the
    // pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedButton::addSegment(const QVariant& value, const QString& label, char16_t glyph) {
    _segments.append({value, label, glyph});
    updateGeometry();
    update();
}

void SegmentedButton::clear() {
    // The index fields keep their old values; _activate checks the range before it uses one.
    _segments.clear();
    updateGeometry();
    update();
}

void SegmentedButton::setSelected(const QVariant& value) {
    // Ignores _multi and _allowEmpty: a value that matches no segment clears the selection, and
    // segments that share the value are all selected.
    for (Segment& s : _segments)
        s.selected = s.value == value;
    update();
}

void SegmentedButton::setSelectedValues(const QVariantList& values) {
    for (Segment& s : _segments)
        s.selected = values.contains(s.value);
    update();
}

QVariant SegmentedButton::selected() const {
    for (const Segment& s : _segments)
        if (s.selected) return s.value;
    return {};
}

QVariantList SegmentedButton::selectedValues() const {
    QVariantList out;
    for (const Segment& s : _segments)
        if (s.selected) out.append(s.value);
    return out;
}

void SegmentedButton::setShowSelectedIcon(bool on) {
    _showSelectedIcon = on;
    updateGeometry();
    update();
}

void SegmentedButton::setSegmentEnabled(const QVariant& value, bool enabled) {
    for (Segment& s : _segments)
        if (s.value == value) s.enabled = enabled;
    update();
}

int SegmentedButton::_segmentWidth() const {
    const QFontMetrics fm(theme().text.labelLarge.font());
    int widest = 0;
    for (const Segment& s : _segments) {
        int w = fm.horizontalAdvance(s.label);
        // When check marks are on, room for one is reserved in every segment, so selecting does
        // not change the size. A widest label of 50 gives 50 + 18 + 8 + 24 = 100, and three such
        // segments a hint of 301.
        if (s.glyph || _showSelectedIcon) w += _iconSize + (s.label.isEmpty() ? 0 : _iconGap);
        widest = std::max(widest, w);
    }
    return widest + 2 * _padding;
}

QSize SegmentedButton::sizeHint() const {
    return QSize(std::max(1, int(_segments.size())) * _segmentWidth() + 1,
                 theme().metrics.segmentedButtonHeight);
}

QSize SegmentedButton::minimumSizeHint() const {
    return sizeHint();
}

QRectF SegmentedButton::_segmentRect(int i) const {
    // At least 1, so that an empty row does not divide by zero. Right to left with three segments,
    // index 0 is drawn at place 2.
    const int n = std::max(1, int(_segments.size()));
    const qreal w = qreal(width()) / n;
    const int visual = layoutDirection() == Qt::RightToLeft ? n - 1 - i : i;
    return QRectF(visual * w, 0, w, height());
}

int SegmentedButton::_at(const QPoint& pos) const {
    for (int i = 0; i < _segments.size(); ++i)
        if (_segmentRect(i).contains(pos)) return i;
    return -1;
}

void SegmentedButton::_activate(int i) {
    if (i < 0 || i >= _segments.size() || !_segments[i].enabled || !isEnabled()) return;
    Segment& s = _segments[i];
    if (_multi) {
        // The last selected segment can't be turned off unless an empty selection is allowed; no
        // signal is sent then.
        if (s.selected && !_allowEmpty && selectedValues().size() == 1) return;
        s.selected = !s.selected;
    } else {
        if (s.selected) {
            if (!_allowEmpty) return;
            s.selected = false;
        } else {
            for (Segment& o : _segments)
                o.selected = false;
            s.selected = true;
        }
    }
    update();
    emit selectionChanged();
}

// Paint order: outline, selected fills (clipped to the outline's shape), state layers, dividers,
// then each segment's check mark or icon and label, centred.
void SegmentedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& c = theme().colors;
    const qreal radius = theme().metrics.controlRadius;
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    p.save();
    // The clip rounds the outer corners of the end segments' square fills; it is undone before the
    // outline is drawn over them.
    p.setClipPath(shape);
    for (int i = 0; i < _segments.size(); ++i) {
        const Segment& s = _segments[i];
        const QRectF r = _segmentRect(i);
        const bool enabled = isEnabled() && s.enabled;
        if (s.selected) p.fillRect(r, enabled ? c.accent : c.disabledContainer);
        ControlState st;
        st.enabled = enabled;
        st.hovered = i == _hover;
        st.pressed = i == _pressed;
        st.focused = hasFocus() && _keyboardFocus && i == _focus;
        QPainterPath seg;
        seg.addRect(r);
        Style::paintStateLayer(p, seg, st, s.selected ? c.onAccent : c.text);
    }
    p.restore();
    p.setPen(QPen(c.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer, radius - 0.5, radius - 0.5);
    for (int i = 1; i < _segments.size(); ++i) {
        // Rounded to a whole pixel plus half, so the 1-pixel pen fills one column: 301 wide in
        // three puts the first at 100.5.
        const qreal x = std::round(qreal(width()) * i / _segments.size()) + 0.5;
        p.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
    const QFont f = theme().text.labelLarge.font();
    const QFontMetricsF fm(f);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < _segments.size(); ++i) {
        const Segment& s = _segments[i];
        const QRectF r = _segmentRect(i);
        const bool enabled = isEnabled() && s.enabled;
        const QColor fg = !enabled ? c.disabledContent : s.selected ? c.onAccent : c.text;
        const char16_t glyph = s.selected && _showSelectedIcon ? icons::check : s.glyph;
        const qreal tw = fm.horizontalAdvance(s.label);
        const qreal cw = tw + (glyph ? _iconSize + (s.label.isEmpty() ? 0 : _iconGap) : 0);
        // Centres icon and label as one block: in a 100-pixel segment with a 50-pixel label the
        // block is 76 wide, the icon starts at 12 and the text at 38.
        const qreal off = (r.width() - cw) / 2;
        const qreal lead = glyph ? _iconSize + (s.label.isEmpty() ? 0 : _iconGap) : 0;
        if (glyph) {
            const qreal ix = rtl ? r.right() - off - _iconSize : r.left() + off;
            paintIcon(p, QRectF(ix, (height() - _iconSize) / 2.0, _iconSize, _iconSize), glyph, _iconSize,
                      fg);
        }
        p.setFont(f);
        p.setPen(fg);
        const qreal tx = rtl ? r.right() - off - lead - tw : r.left() + off + lead;
        p.drawText(QRectF(tx, 0, tw + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, s.label);
    }
}

void SegmentedButton::mouseMoveEvent(QMouseEvent* e) {
    const int at = _at(e->position().toPoint());
    if (at != _hover) {
        _hover = at;
        update();
    }
}

void SegmentedButton::leaveEvent(QEvent*) {
    _hover = -1;
    update();
}

void SegmentedButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    _pressed = _at(e->position().toPoint());
    if (_pressed >= 0) _focus = _pressed;
    update();
}

void SegmentedButton::mouseReleaseEvent(QMouseEvent* e) {
    const int at = _at(e->position().toPoint());
    // Taken and reset before _activate, whose signal can run other code. A release on another
    // segment does nothing.
    const int pressed = _pressed;
    _pressed = -1;
    update();
    if (at >= 0 && at == pressed) _activate(at);
}

void SegmentedButton::keyPressEvent(QKeyEvent* e) {
    const int n = int(_segments.size());
    // An empty row has nothing to step through, and % n needs n above 0.
    if (!n) return QWidget::keyPressEvent(e);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool forward = (e->key() == Qt::Key_Right) != rtl;
        // Going back adds n - 1 instead of subtracting 1, so index 0 of three wraps to 2 and never
        // goes negative. Only _focus moves; disabled segments are stepped onto too, and _activate
        // refuses them.
        _focus = (_focus + (forward ? 1 : n - 1)) % n;
        _keyboardFocus = true;
        update();
        return;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        _activate(_focus);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void SegmentedButton::focusInEvent(QFocusEvent* e) {
    // Focus by Tab shows the focus layer at once, starting at the first selected segment; focus
    // gained by a click leaves it off until an arrow key is used.
    _keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    if (_keyboardFocus) {
        for (int i = 0; i < _segments.size(); ++i)
            if (_segments[i].selected) {
                _focus = i;
                break;
            }
    }
    update();
    QWidget::focusInEvent(e);
}

void SegmentedButton::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    update();
    QWidget::focusOutEvent(e);
}

} // namespace kestrova::ui
