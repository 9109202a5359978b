/*
 * Lays out and paints a chip by hand and gives its trailing delete glyph an action of its own.
 * sizeHint() adds up the same paddings and glyph widths that paintEvent() walks through from the
 * leading edge, so the two must change together. Selection is the base class's checked state.
 * _deleteRect() serves both painting and hit testing, which keeps the drawn glyph and its
 * clickable area the same.
 */
#include "ui/controls/Chip.h"

#include "ui/controls/Icons.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kestrova::ui {

namespace {
constexpr int _pad = 8;
constexpr int _labelPad = 4;
constexpr int _glyph = 18;

TextStyle _labelRole(bool selected) {
    const TextStyle base = theme().text.bodyMedium;
    return selected ? base.withWeight(600).withColor(theme().colors.accent) : base.withWeight(500);
}
} // namespace

Chip::Chip(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setAccessibleName(label);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::setSelectable(bool on) {
    // Qt ignores setChecked() on a button that is not checkable, so this must be on before
    // setSelected(true) has an effect.
    setCheckable(on);
}

void Chip::setAvatar(char16_t glyph, const QColor& color) {
    _avatar = glyph;
    // An invalid colour is allowed: painting then falls back to the theme's text colour.
    _avatarColor = color;
    updateGeometry();
    update();
}

void Chip::setOnDelete(std::function<void()> onDelete) {
    // An empty function removes the delete glyph again, along with the width reserved for it.
    _onDelete = std::move(onDelete);
    updateGeometry();
    update();
}

QSize Chip::sizeHint() const {
    // The selected weight is the wider one: reserve it so selecting does not move neighbours.
    const QFontMetrics fm(_labelRole(true).font());
    // A 60-pixel label gives 16 + 8 + 60 = 84; an avatar makes it 102, and a delete glyph as well
    // 120.
    int w = 2 * _pad + 2 * _labelPad + fm.horizontalAdvance(text());
    if (_avatar) w += _glyph;
    if (_onDelete) w += _glyph;
    // Rounded up so that a fractional line height does not cut the text.
    const int h = 2 * _pad + int(std::ceil(theme().text.bodyMedium.lineHeight));
    return QSize(w, h);
}

QRectF Chip::_deleteRect() const {
    // In a chip 120 wide the glyph starts at 120 - 8 - 18 = 94, or at 8 right to left.
    const qreal x = layoutDirection() == Qt::RightToLeft ? _pad : width() - _pad - _glyph;
    return QRectF(x, (height() - _glyph) / 2.0, _glyph, _glyph);
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors& c = theme().colors;
    const qreal radius = theme().metrics.controlRadius;
    const bool selected = isChecked();
    const bool enabled = isEnabled();
    const QRectF r = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    p.fillPath(shape, selected ? (enabled ? c.selectedBackground : c.disabledContainer) : c.surface);
    ControlState s;
    s.enabled = enabled;
    s.hovered = underMouse();
    s.pressed = isDown();
    s.focused = hasFocus() && _keyboardFocus;
    Style::paintStateLayer(p, shape, s, selected ? c.accent : c.text);
    p.setPen(QPen(enabled ? c.border : c.disabledContainer, 1));
    p.setBrush(Qt::NoBrush);
    // Moving in by half a pixel centres the 1-pixel pen on whole pixels; on the edge itself, half
    // the line would fall outside the widget.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Distance from the leading edge; right to left it is mirrored at each drawing call.
    qreal x = _pad;
    if (_avatar) {
        const QColor ac = !enabled ? c.disabledContent : _avatarColor.isValid() ? _avatarColor : c.text;
        const qreal ix = rtl ? width() - x - _glyph : x;
        paintIcon(p, QRectF(ix, (height() - _glyph) / 2.0, _glyph, _glyph), _avatar, _glyph, ac);
        x += _glyph;
    }
    x += _labelPad;
    const TextStyle role = _labelRole(selected);
    const QFont f = role.font();
    const QFontMetricsF fm(f);
    const qreal tw = fm.horizontalAdvance(text());
    p.setFont(f);
    p.setPen(enabled ? role.color : c.disabledContent);
    p.drawText(QRectF(rtl ? width() - x - tw : x, 0, tw + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
    if (_onDelete)
        paintIcon(p, _deleteRect(), icons::close, _glyph, enabled ? c.textSecondary : c.disabledContent);
}

void Chip::mouseReleaseEvent(QMouseEvent* e) {
    if (_onDelete && isEnabled() && _deleteRect().contains(e->position())) {
        // The base handler is skipped, so the pressed look is reset here, and the chip neither
        // toggles nor emits clicked.
        setDown(false);
        e->accept();
        // Runs a copy, because the action may replace _onDelete while it is still executing. No
        // member is touched after the call.
        auto fn = _onDelete;
        fn();
        return;
    }
    QAbstractButton::mouseReleaseEvent(e);
}

void Chip::focusInEvent(QFocusEvent* e) {
    // Unlike Button, focus from a shortcut does not count as keyboard focus here.
    _keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(e);
}

void Chip::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(e);
}

} // namespace kestrova::ui
