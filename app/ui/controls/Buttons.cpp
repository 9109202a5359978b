/*
 * Sizes, paints and handles input for the theme's push buttons and round icon buttons. Setters
 * store a value and ask for a repaint, and for a new layout where the size hint depends on it;
 * painting then reads those values together with the live hover, press and focus state and hands
 * the box, state layer and badge to Style. Focus handlers remember whether focus came from the
 * keyboard, since that alone shows as focused. In a Button the busy flag cuts across all this: it
 * hides the label, shows a spinner child and swallows mouse events and Return.
 */
#include "ui/controls/Buttons.h"

#include "ui/controls/Icons.h"
#include "ui/controls/Spinner.h"

#include <QKeyEvent>
#include <QPainter>

namespace kestrova::ui {

namespace {

// A mouse click or a popup closing gives focus too, but does not count here, so neither brings up
// the focused look.
bool _isKeyboardReason(Qt::FocusReason r) {
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
}

int _height(ButtonVariant v) {
    const ThemeMetrics& m = theme().metrics;
    switch (v) {
    case ButtonVariant::Filled:
        return m.filledButtonHeight;
    case ButtonVariant::Outlined:
        return m.outlinedButtonHeight;
    case ButtonVariant::Text:
        return m.textButtonHeight;
    }
    // Reached only by a value outside the enumerators; the function must still return a height.
    return m.filledButtonHeight;
}

} // namespace

// ---- Button ----
// Box model: [pad][icon 18][gap 8][label][pad]; pad 24 (16 with an icon) for filled and outlined,
// 12 for text buttons; the content is centred, the label in labelLarge.

Button::Button(const QString& text, ButtonVariant variant, QWidget* parent)
    : QPushButton(text, parent), _variant(variant) {
    // A dynamic property mirrors _variant for readers outside the class, so setVariant() has to
    // write both.
    setProperty("kestrovaVariant", int(variant));
    setAttribute(Qt::WA_Hover);
    setFont(theme().text.labelLarge.font());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void Button::setVariant(ButtonVariant v) {
    _variant = v;
    setProperty("kestrovaVariant", int(v));
    updateGeometry();
    update();
}

void Button::setGlyph(char16_t glyph) {
    _glyph = glyph;
    updateGeometry();
    update();
}

void Button::setColor(const QColor& c) {
    _color = c;
    update();
}

// The spinner is made on the first busy call and afterwards only hidden and shown again; being a
// child, it dies with the button. Its colour is worked out again on each change of the busy state.
void Button::setBusy(bool busy) {
    if (_busy == busy) return;
    _busy = busy;
    if (busy && !_spinner) {
        _spinner = new Spinner(20, 2, this);
        _spinner->move((width() - 20) / 2, (height() - 20) / 2);
    }
    if (_spinner) {
        _spinner->setColor(Style::buttonForeground(_variant, _state(), _color));
        _spinner->setVisible(busy);
    }
    // While busy, mouseReleaseEvent() keeps the release from the base class, so a press already
    // under way would otherwise leave the button drawn as held down.
    if (busy) setDown(false);
    update();
}

ControlState Button::_state() const {
    ControlState s;
    s.enabled = isEnabled();
    s.hovered = underMouse() && !_busy;
    s.pressed = isDown();
    s.focused = hasFocus() && _keyboardFocus;
    return s;
}

int Button::_textWidth() const {
    const QString label = text();
    // The -1 matters for an empty label: it equals the initial _measured, so comparing texts alone
    // would return -1 as the width.
    if (_measuredWidth < 0 || label != _measured) {
        _measured = label;
        _measuredWidth = QFontMetrics(theme().text.labelLarge.font()).horizontalAdvance(label);
    }
    return _measuredWidth;
}

QSize Button::sizeHint() const {
    const bool textVariant = _variant == ButtonVariant::Text;
    int pad = textVariant ? 12 : 24;
    int w = _textWidth();
    if (_glyph) {
        // The icon and its gap, the same 26 that paintEvent() adds; change both together or the
        // content drifts off its padding.
        w += 18 + 8;
        pad = textVariant ? 12 : 16;
    }
    // A filled button with a 100-pixel label asks for 100 + 48 = 148, or 100 + 26 + 32 = 158 with
    // an icon. A text button with a 30-pixel label would need 54 and gets the floor of 64.
    return QSize(std::max(64, w + 2 * pad), _height(_variant));
}

QSize Button::minimumSizeHint() const {
    return sizeHint();
}

void Button::resizeEvent(QResizeEvent* e) {
    QPushButton::resizeEvent(e);
    // setBusy() centres the spinner only when it creates it, so later size changes are followed
    // here.
    if (_spinner) _spinner->move((width() - 20) / 2, (height() - 20) / 2);
}

void Button::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ControlState s = _state();
    Style::paintButtonBox(p, QRectF(rect()), _variant, s, _color);
    if (_busy) return; // the spinner stands in for the label
    const QColor fg = Style::buttonForeground(_variant, s, _color);
    const QFont f = theme().text.labelLarge.font();
    const QFontMetricsF fm(f);
    const qreal textW = fm.horizontalAdvance(text());
    const qreal contentW = textW + (_glyph ? 26 : 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // x is the distance from the leading edge and is mirrored only when drawing. At width 158 with
    // an icon and a 100-pixel label, x is 16: left to right, the icon starts at 16 and the text at
    // 42; right to left, the icon starts at 124 and the text at 16.
    qreal x = (width() - contentW) / 2;
    if (_glyph) {
        const qreal ix = rtl ? width() - x - 18 : x;
        paintIcon(p, QRectF(ix, (height() - 18) / 2.0, 18, 18), _glyph, 18, fg, rtl && isDirectional(_glyph));
        x += 26;
    }
    p.setFont(f);
    p.setPen(fg);
    // The extra pixel of width leaves room for rounding, so the last letter is not clipped.
    const QRectF textRect(rtl ? width() - x - textW : x, 0, textW + 1, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
}

void Button::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // animateClick() shows the button pressed for a moment before it clicks. When busy, the
        // key is still consumed, so it does not travel on to a parent such as a dialog.
        if (!_busy) animateClick();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void Button::focusInEvent(QFocusEvent* e) {
    _keyboardFocus = _isKeyboardReason(e->reason());
    QPushButton::focusInEvent(e);
}

void Button::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    QPushButton::focusOutEvent(e);
}

void Button::mousePressEvent(QMouseEvent* e) {
    if (_busy) {
        // Accepted rather than ignored, so the press does not pass to the widget behind the
        // button.
        e->accept();
        return;
    }
    QPushButton::mousePressEvent(e);
}

void Button::mouseReleaseEvent(QMouseEvent* e) {
    if (_busy) {
        e->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(e);
}

// QAbstractButton asks this while tracking the mouse. The whole rectangle counts, rounded corners
// included.
bool Button::hitButton(const QPoint& pos) const {
    return !_busy && rect().contains(pos);
}

// ---- IconButton ----

IconButton::IconButton(char16_t glyph, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), _glyph(glyph) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The glyph says nothing to a screen reader, so the tooltip doubles as the accessible name;
    // without one, neither is set.
    if (!tooltip.isEmpty()) {
        setToolTip(tooltip);
        setAccessibleName(tooltip);
    }
}

void IconButton::setGlyph(char16_t glyph) {
    _glyph = glyph;
    update();
}

void IconButton::setColor(const QColor& c) {
    _color = c;
    update();
}

// No updateGeometry() here: the size hint depends on the circle and the padding, not on the glyph.
void IconButton::setIconSize(int px) {
    _iconSize = px;
    update();
}

void IconButton::setBadgeText(const QString& text) {
    _badge = text;
    update();
}

void IconButton::setBadgeDot(bool on) {
    _dot = on;
    update();
}

void IconButton::setBackground(const QColor& c) {
    _background = c;
    update();
}

void IconButton::setButtonSize(int px) {
    _size = px;
    updateGeometry();
    update();
}

void IconButton::setPadded(bool on) {
    _padded = on;
    updateGeometry();
    update();
}

QSize IconButton::sizeHint() const {
    // Padding sets a floor and adds nothing beyond it: a circle of 40 gives 48, one of 56 stays
    // 56.
    const int side = _padded ? std::max(48, _size) : _size;
    return QSize(side, side);
}

// Box model: the circle (40 unless set) centred in the button's target (48 when padded); the
// glyph centred in the circle; the badge at the glyph's top-end corner.
void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& c = theme().colors;
    // A widget squeezed below _size shrinks the circle to its shorter side, so it stays round and
    // inside.
    const int d = std::min({_size, width(), height()});
    const QRectF circle((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    QPainterPath shape;
    shape.addEllipse(circle);
    if (_background.isValid()) p.fillPath(shape, _background);
    ControlState s;
    s.enabled = isEnabled();
    s.hovered = underMouse();
    s.pressed = isDown();
    s.focused = hasFocus() && _keyboardFocus;
    // The first match wins: disabled beats checked, and checked beats a colour set by the caller.
    QColor fg = !isEnabled()                     ? c.disabledContent
                : (isCheckable() && isChecked()) ? c.accent
                : _color.isValid()               ? _color
                                                 : c.text;
    Style::paintStateLayer(p, shape, s, isChecked() ? c.accent : c.textSecondary);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconBox((width() - _iconSize) / 2.0, (height() - _iconSize) / 2.0, _iconSize, _iconSize);
    paintIcon(p, iconBox, _glyph, _iconSize, fg, rtl && isDirectional(_glyph));
    if (!_badge.isEmpty() || _dot) {
        // With the default sizes in a 48-pixel target the glyph box runs from 13 to 35, so the
        // badge sits at x 35, or at 13 right to left. If both kinds of badge are set, the text is
        // what gets passed on.
        const QPointF topEnd(rtl ? iconBox.left() : iconBox.right(), iconBox.top());
        Style::paintBadge(p, topEnd, _badge, layoutDirection());
    }
}

void IconButton::focusInEvent(QFocusEvent* e) {
    _keyboardFocus = _isKeyboardReason(e->reason());
    QAbstractButton::focusInEvent(e);
}

void IconButton::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(e);
}

void IconButton::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

} // namespace kestrova::ui
