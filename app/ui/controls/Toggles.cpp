/*
 * Paints the three controls by hand in the theme's colours and fonts, leaving check state, clicks
 * and signals to the Qt button classes. The checkbox and radio button gather their state into a
 * ControlState and hand it to Style; they share the geometry helpers, so size hints and painting
 * rest on the same numbers. The switch draws itself: Qt's check hooks set the target of _thumb,
 * and paintEvent reads its current value. The focus handlers record how focus arrived, which
 * decides whether painting reports it.
 */
#include "ui/controls/Toggles.h"

#include "ui/Motion.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace kestrova::ui {

namespace {

constexpr int _target = 40; // the touch target around a box or ring
constexpr int _labelGap = 4;

// A mouse click or a return to the window brings another reason and answers false, so neither
// shows the focused state.
bool _isToggleKeyboardReason(Qt::FocusReason r) {
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
}

QSize _toggleSize(const QString& text) {
    if (text.isEmpty()) return QSize(_target, _target);
    const QFontMetrics fm(theme().text.bodyMedium.font());
    // A label 50 pixels wide gives 40 + 4 + 50 + 2 = 96; _paintLabel then has 96 - 44 = 52 pixels
    // for it, 2 to spare.
    return QSize(_target + _labelGap + fm.horizontalAdvance(text) + 2, _target);
}

void _paintLabel(QPainter& p, const QWidget* w, const QString& text) {
    if (text.isEmpty()) return;
    const TextStyle role = theme().text.bodyMedium;
    p.setFont(role.font());
    p.setPen(w->isEnabled() ? role.color : theme().colors.disabledContent);
    // Measured left to right, then mirrored by visualRect, so a right-to-left layout puts the
    // label left of the indicator.
    const QRect logical(_target + _labelGap, 0, w->width() - _target - _labelGap, w->height());
    p.drawText(QStyle::visualRect(w->layoutDirection(), w->rect(), logical),
               Qt::AlignVCenter | Qt::AlignLeading, text);
}

QRectF _indicator(const QWidget* w, int size) {
    // In a widget 40 pixels high an 18-pixel box lands at (11, 11) and a 20-pixel ring at (10,
    // 10), before mirroring.
    const QRect logical((_target - size) / 2, (w->height() - size) / 2, size, size);
    return QRectF(QStyle::visualRect(w->layoutDirection(), w->rect(), logical));
}

} // namespace

// ---- Switch ----
// Box model: 4 px margin around a 52 x 32 track (radius 16); the thumb's centre slides from 16 to
// 36 along the track, growing from 16 to 24 pixels; a 40-pixel state layer follows the thumb.

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _thumb = new Progress(this, 0, 200);
}

void Switch::setScale(qreal scale) {
    _scale = scale;
    // sizeHint depends on the scale and the size policy is Fixed, so the layout must ask again:
    // 0.75 turns 60 x 40 into 45 x 30.
    updateGeometry();
    update();
}

void Switch::checkStateSet() {
    _thumb->setTarget(isChecked() ? 1 : 0);
}

void Switch::nextCheckState() {
    QAbstractButton::nextCheckState();
    // Qt skips checkStateSet while it handles a click, so the thumb gets its target here too,
    // after the base call has changed isChecked().
    _thumb->setTarget(isChecked() ? 1 : 0);
}

void Switch::focusInEvent(QFocusEvent* e) {
    _keyboardFocus = _isToggleKeyboardReason(e->reason());
    QAbstractButton::focusInEvent(e);
}

void Switch::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(e);
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_scale != 1) {
        // Together the three steps map x to x * _scale, so everything below works in unscaled
        // units: 45 pixels at 0.75 are w = 60.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(_scale, _scale);
        p.translate(-width() / (2.0 * _scale), -height() / (2.0 * _scale));
    }
    const ThemeColors& c = theme().colors;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal t = _thumb->value();
    const qreal w = width() / _scale, h = height() / _scale;
    const QRectF track((w - 52) / 2.0, (h - 32) / 2.0, 52, 32);
    const bool on = isChecked();
    const bool enabled = isEnabled();

    QColor trackFill, trackEdge, thumb;
    if (enabled) {
        trackFill = on ? c.accent : c.switchTrackOff;
        trackEdge = on ? c.accent : c.border;
        thumb = on ? c.onAccent : c.textSecondary;
    } else {
        trackFill = on ? c.disabledContainer : withAlpha(c.switchTrackOff, 0x1F);
        trackEdge = on ? Qt::transparent : c.disabledContainer;
        thumb = on ? c.surface : c.disabledContent;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(trackFill);
    p.drawRoundedRect(track, 16, 16);
    // The outline is inset by 1 with radius 15, so its 2-pixel pen stays inside the track. An
    // enabled switch that is on needs none.
    if (!on || !enabled) {
        p.setPen(QPen(trackEdge, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(1, 1, -1, -1), 15, 15);
    }
    // Halfway, t = 0.5 puts the thumb at 26 with diameter 20. Colours follow isChecked() and
    // change at once, while place and size follow t.
    const qreal along = 16 + 20 * t;
    const qreal cx = rtl ? track.right() - along : track.left() + along;
    const QPointF centre(cx, track.center().y());
    ControlState s;
    s.enabled = enabled;
    s.hovered = underMouse();
    s.pressed = isDown();
    s.focused = hasFocus() && _keyboardFocus;
    QPainterPath halo;
    // Radius 20 just fits the 60-pixel width: off, it starts at 4 + 16 - 20 = 0; on, it ends at 4
    // + 36 + 20 = 60.
    halo.addEllipse(centre, 20, 20);
    Style::paintStateLayer(p, halo, s, on ? c.accent : c.text);
    const qreal d = isDown() ? 28 : 16 + 8 * t;
    p.setPen(Qt::NoPen);
    p.setBrush(thumb);
    p.drawEllipse(centre, d / 2, d / 2);
}

// ---- CheckBox ----

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFont(theme().text.bodyMedium.font());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CheckBox::setError(bool on) {
    // paintEvent reads this dynamic property back; while it was never set it reads as false.
    // Setting it does not repaint, hence update().
    setProperty("kestrovaError", on);
    update();
}

QSize CheckBox::sizeHint() const {
    return _toggleSize(text());
}

void CheckBox::focusInEvent(QFocusEvent* e) {
    _keyboardFocus = _isToggleKeyboardReason(e->reason());
    QCheckBox::focusInEvent(e);
}

void CheckBox::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    QCheckBox::focusOutEvent(e);
}

void CheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ControlState s;
    s.enabled = isEnabled();
    s.hovered = underMouse();
    s.pressed = isDown();
    s.focused = hasFocus() && _keyboardFocus;
    s.error = property("kestrovaError").toBool();
    // Passes checkState() and not a bool, so a partially checked box keeps its third state.
    Style::paintCheckBox(p, _indicator(this, 18), checkState(), s);
    _paintLabel(p, this, text());
}

// ---- RadioButton ----

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFont(theme().text.bodyMedium.font());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RadioButton::setError(bool on) {
    setProperty("kestrovaError", on);
    update();
}

QSize RadioButton::sizeHint() const {
    return _toggleSize(text());
}

void RadioButton::focusInEvent(QFocusEvent* e) {
    _keyboardFocus = _isToggleKeyboardReason(e->reason());
    QRadioButton::focusInEvent(e);
}

void RadioButton::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    QRadioButton::focusOutEvent(e);
}

void RadioButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ControlState s;
    s.enabled = isEnabled();
    s.hovered = underMouse();
    s.pressed = isDown();
    s.focused = hasFocus() && _keyboardFocus;
    s.selected = isChecked();
    s.error = property("kestrovaError").toBool();
    Style::paintRadio(p, _indicator(this, 20), s);
    _paintLabel(p, this, text());
}

} // namespace kestrova::ui
