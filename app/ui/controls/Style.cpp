/*
 * Draws the application's controls from the theme, on top of Fusion, which handles whatever is not
 * overridden here. The static painters take a painter, a place to draw and plain values such as a
 * ControlState, so custom widgets can call them directly; the QStyle overrides translate a style
 * option into the same state and call the same painters. What an option can't carry comes from two
 * widget properties, kestrovaVariant and kestrovaError. applyTheme sets the theme first, since
 * painters, metrics and palette read it, and then installs style, palette and fonts on the
 * application.
 */
#include "ui/controls/Style.h"

#include "ui/controls/Icons.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include <cmath>

namespace kestrova::ui {

namespace {

const Theme& _t() {
    return theme();
}

// The layers do not add up: pressed and hovered together give 0x1A, and a disabled control gets 0
// whatever else is set.
int _layerAlpha(const ControlState& s) {
    if (!s.enabled) return 0;
    if (s.pressed || s.focused) return 0x1A; // 10 %
    if (s.hovered) return 0x14;              // 8 %
    return 0;
}

// A button without the property, and a call without a widget, count as outlined; the property
// holds the enum's value as an int.
ButtonVariant _variantOf(const QWidget* w) {
    if (!w) return ButtonVariant::Outlined;
    const QVariant v = w->property("kestrovaVariant");
    if (!v.isValid()) return ButtonVariant::Outlined;
    return ButtonVariant(v.toInt());
}

ControlState _stateOf(const QStyleOption* opt) {
    ControlState s;
    s.enabled = opt->state & QStyle::State_Enabled;
    s.hovered = opt->state & QStyle::State_MouseOver;
    s.pressed = opt->state & QStyle::State_Sunken;
    // Focus counts only when it is shown for the keyboard, so a mouse click leaves no layer
    // behind. The error flag has no counterpart in the option; callers that show it set it from
    // the widget's property.
    s.focused = (opt->state & QStyle::State_HasFocus) && (opt->state & QStyle::State_KeyboardFocusChange);
    s.selected = opt->state & (QStyle::State_On | QStyle::State_Selected);
    return s;
}

Style* _installed = nullptr;

} // namespace

// The proxy owns the Fusion style it is given. The newest Style built is the one instance()
// returns; before the first it returns null.
Style::Style() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    _installed = this;
}

Style* Style::instance() {
    return _installed;
}

// ---- painters ----

void Style::paintStateLayer(QPainter& p, const QPainterPath& shape, const ControlState& s,
                            const QColor& tint) {
    const int a = _layerAlpha(s);
    if (!a) return;
    p.fillPath(shape, withAlpha(tint, a));
}

void Style::paintButtonBox(QPainter& p, const QRectF& r, ButtonVariant v, const ControlState& s,
                           const QColor& color) {
    const ThemeColors& c = _t().colors;
    // An invalid colour stands for the accent. The state layer goes over the fill and under the
    // border; a filled box is tinted with onAccent, since its own colour over itself would not
    // show.
    const QColor accent = color.isValid() ? color : c.accent;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = _t().metrics.controlRadius;
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    switch (v) {
    case ButtonVariant::Filled:
        p.fillPath(shape, s.enabled ? accent : c.disabledContainer);
        paintStateLayer(p, shape, s, c.onAccent);
        break;
    case ButtonVariant::Outlined: {
        paintStateLayer(p, shape, s, accent);
        p.setPen(QPen(s.enabled ? c.border : c.disabledContainer, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        break;
    }
    case ButtonVariant::Text:
        paintStateLayer(p, shape, s, accent);
        break;
    }
    p.restore();
}

QColor Style::buttonForeground(ButtonVariant v, const ControlState& s, const QColor& color) {
    const ThemeColors& c = _t().colors;
    if (!s.enabled) return c.disabledContent;
    // On a filled button the given colour is the box, so the label stays onAccent; the other
    // variants have no fill and use it for the label.
    if (v == ButtonVariant::Filled) return c.onAccent;
    return color.isValid() ? color : c.accent;
}

void Style::paintFieldBox(QPainter& p, const FieldBox& box, Qt::LayoutDirection dir) {
    const ThemeColors& c = _t().colors;
    const ControlState& s = box.state;
    const qreal radius = _t().metrics.controlRadius;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c.surface);
    p.drawRoundedRect(box.rect, radius, radius);
    qreal width = 1;
    QColor color = c.border;
    // An error outranks focus for the colour, but focus still widens the line to 2. A disabled
    // field shows neither.
    if (s.enabled && s.error) {
        color = c.error;
        width = s.focused ? 2 : 1;
    } else if (s.enabled && s.focused) {
        color = c.accent;
        width = 2;
    }
    if (box.notchWidth > 0) {
        // The floating label sits in a gap of the top border.
        const qreal x = dir == Qt::RightToLeft ? box.rect.right() - box.notchStart - box.notchWidth
                                               : box.rect.left() + box.notchStart;
        // Only the outline is clipped; the fill is already painted. A notch start of 12 and width
        // of 40 leave a gap from 12 to 52 past the left edge, or in from the right edge when
        // mirrored. It reaches below the line, so it cuts right through.
        QRegion clip(box.rect.adjusted(-2, -2, 2, 2).toAlignedRect());
        clip -= QRegion(QRectF(x, box.rect.top() - 2, box.notchWidth, width + 3).toAlignedRect());
        p.setClipRegion(clip);
    }
    p.setPen(QPen(color, width));
    p.setBrush(Qt::NoBrush);
    // Insetting by half the pen keeps the line's outer edge on the box at both widths, so the
    // field doesn't grow when focused.
    const qreal h = width / 2;
    p.drawRoundedRect(box.rect.adjusted(h, h, -h, -h), radius - h, radius - h);
    p.restore();
}

void Style::paintCheckBox(QPainter& p, const QRectF& box, Qt::CheckState state, const ControlState& s) {
    const ThemeColors& c = _t().colors;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = state != Qt::Unchecked;
    const QColor tint = s.error ? c.error : (on ? c.accent : c.text);
    QPainterPath halo;
    // The halo is 40 pixels across, wider than the box, so the painter needs room around it.
    halo.addEllipse(box.center(), 20, 20);
    paintStateLayer(p, halo, s, tint);
    QColor edge = !s.enabled ? c.disabledContent : s.error ? c.error : on ? c.accent : c.textSecondary;
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(edge);
        p.drawRoundedRect(box, 2, 2);
        QPen mark(s.enabled ? c.onAccent : c.surface, 2);
        mark.setCapStyle(Qt::SquareCap);
        mark.setJoinStyle(Qt::MiterJoin);
        p.setPen(mark);
        const qreal x = box.left(), y = box.top(), w = box.width();
        if (state == Qt::PartiallyChecked) {
            p.drawLine(QPointF(x + w * 0.25, y + w * 0.5), QPointF(x + w * 0.75, y + w * 0.5));
        } else {
            QPainterPath tick;
            // The points are fractions of the box; at 18 pixels they are about (4, 9.4), (7.6, 13)
            // and (14.4, 5.8).
            tick.moveTo(x + w * 0.22, y + w * 0.52);
            tick.lineTo(x + w * 0.42, y + w * 0.72);
            tick.lineTo(x + w * 0.80, y + w * 0.32);
            p.drawPath(tick);
        }
    } else {
        p.setPen(QPen(edge, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
    p.restore();
}

void Style::paintRadio(QPainter& p, const QRectF& box, const ControlState& s) {
    const ThemeColors& c = _t().colors;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint = s.selected ? c.accent : c.text;
    QPainterPath halo;
    halo.addEllipse(box.center(), 20, 20);
    paintStateLayer(p, halo, s, tint);
    const QColor edge = !s.enabled   ? c.disabledContent
                        : s.error    ? c.error
                        : s.selected ? c.accent
                                     : c.textSecondary;
    p.setPen(QPen(edge, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    if (s.selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(edge);
        p.drawEllipse(box.center(), box.width() / 4, box.width() / 4);
    }
    p.restore();
}

void Style::paintSpinner(QPainter& p, const QRectF& box, const QColor& color, qreal stroke, qreal phase,
                         qreal value) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, stroke);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const qreal h = stroke / 2;
    const QRectF r = box.adjusted(h, h, -h, -h);
    if (value >= 0) {
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: 90
        // * 16 is the top and a negative span runs clockwise. A value of 0.25 spans -1440, a
        // quarter; values above 1 draw the full ring.
        p.drawArc(r, 90 * 16, -int(std::clamp<qreal>(value, 0, 1) * 360 * 16));
    } else {
        // The arc grows and shrinks while it turns; `phase` runs 0..1 per turn.
        const qreal sweep = 40 + 230 * (0.5 - 0.5 * std::cos(phase * 2 * M_PI));
        // The start makes two full turns per phase, so it is back where it began when the phase
        // wraps from 1 to 0. The sweep does the same: 40 degrees at 0, 270 at 0.5 and 40 again at
        // 1.
        const qreal start = 90 - phase * 720;
        p.drawArc(r, int(start * 16), -int(sweep * 16));
    }
    p.restore();
}

void Style::paintBadge(QPainter& p, const QPointF& anchor, const QString& text, Qt::LayoutDirection dir) {
    const ThemeColors& c = _t().colors;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c.error);
    const qreal sign = dir == Qt::RightToLeft ? -1 : 1;
    if (text.isEmpty()) {
        // The small badge: a 6-pixel dot on the icon's top-end corner.
        p.drawEllipse(QPointF(anchor.x() - sign * 3, anchor.y() + 3), 3, 3);
        p.restore();
        return;
    }
    const TextStyle role = _t().text.labelSmall;
    QFont f = role.font();
    f.setPixelSize(11);
    const QFontMetricsF fm(f);
    // Four pixels on each side, and never narrower than high: a 7-pixel digit gives 16, a circle,
    // and 20 pixels of text give 28.
    const qreal w = std::max<qreal>(16, fm.horizontalAdvance(text) + 8);
    const qreal h = 16;
    // The badge's start sits 8 pixels inside the icon's end edge, 4 above its top; kept inside the
    // painter's window (the button), which a wide count would otherwise overrun.
    const QRectF bounds = QRectF(p.window());
    qreal x = dir == Qt::RightToLeft ? anchor.x() + 8 - w : anchor.x() - 8;
    // The inner max keeps the upper limit from falling below the lower, which std::clamp requires,
    // when the badge is wider than the window; the badge then starts at the left edge.
    x = std::clamp(x, bounds.left(), std::max(bounds.left(), bounds.right() + 1 - w));
    const QRectF r(x, std::max(bounds.top(), anchor.y() - 4), w, h);
    p.drawRoundedRect(r, h / 2, h / 2);
    p.setPen(c.onError);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

// ---- QStyle ----

void Style::polish(QPalette& pal) {
    const ThemeColors& c = _t().colors;
    pal.setColor(QPalette::Window, c.pageBackground);
    pal.setColor(QPalette::WindowText, c.text);
    pal.setColor(QPalette::Base, c.surface);
    pal.setColor(QPalette::AlternateBase, c.tableHeading);
    pal.setColor(QPalette::Text, c.text);
    pal.setColor(QPalette::Button, c.surface);
    pal.setColor(QPalette::ButtonText, c.text);
    pal.setColor(QPalette::Highlight, c.accent);
    pal.setColor(QPalette::HighlightedText, c.onAccent);
    pal.setColor(QPalette::PlaceholderText, c.textSecondary);
    pal.setColor(QPalette::ToolTipBase, c.toast);
    pal.setColor(QPalette::ToolTipText, c.toastText);
    pal.setColor(QPalette::Light, c.surface);
    pal.setColor(QPalette::Midlight, c.border);
    pal.setColor(QPalette::Mid, c.border);
    pal.setColor(QPalette::Dark, c.border);
    pal.setColor(QPalette::Shadow, c.shadow);
    pal.setColor(QPalette::Link, c.accent);
    pal.setColor(QPalette::BrightText, c.onError);
    // setColor without a group sets the role for every group, so the disabled text colours have to
    // come after the ones above.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, c.disabledContent);
}

void Style::polish(QWidget* w) {
    QProxyStyle::polish(w);
    // With WA_Hover Qt repaints the widget when the pointer enters or leaves, which the hover
    // layer and the thumb's colour depend on.
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QScrollBar*>(w) ||
        qobject_cast<QLineEdit*>(w))
        w->setAttribute(Qt::WA_Hover);
}

void Style::unpolish(QWidget* w) {
    QProxyStyle::unpolish(w);
}

int Style::pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const {
    switch (m) {
    case PM_ScrollBarExtent:
        return 10;
    case PM_ScrollBarSliderMin:
        return 32;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        return 18;
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 20;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 12;
    case PM_FocusFrameHMargin:
    case PM_FocusFrameVMargin:
        return 0;
    // With no shift the label stays still while the button is down; the state layer shows the
    // press.
    case PM_ButtonDefaultIndicator:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    case PM_SmallIconSize:
    case PM_ButtonIconSize:
        return 18;
    case PM_ToolBarIconSize:
        return _t().metrics.iconSize;
    default:
        return QProxyStyle::pixelMetric(m, opt, w);
    }
}

int Style::styleHint(StyleHint h, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const {
    switch (h) {
    case SH_UnderlineShortcut:
    case SH_EtchDisabledText:
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_ScrollBar_ContextMenu:
        return 0;
    // A click in the groove moves the thumb there instead of paging.
    case SH_ScrollBar_LeftClickAbsolutePosition:
        return 1;
    case SH_LineEdit_PasswordCharacter:
        return 0x2022;
    default:
        return QProxyStyle::styleHint(h, opt, w, ret);
    }
}

void Style::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const {
    const ThemeColors& c = _t().colors;
    switch (pe) {
    case PE_FrameFocusRect:
        return; // focus shows as a state layer or a field border, never as a dotted rectangle
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel:
    case PE_PanelButtonTool:
        paintButtonBox(*p, QRectF(opt->rect), _variantOf(w), _stateOf(opt));
        return;
    // The button box already carries its border.
    case PE_FrameButtonBevel:
    case PE_FrameButtonTool:
    case PE_FrameDefaultButton:
        return;
    case PE_IndicatorCheckBox: {
        ControlState s = _stateOf(opt);
        s.error = w && w->property("kestrovaError").toBool();
        const Qt::CheckState cs = (opt->state & State_On)         ? Qt::Checked
                                  : (opt->state & State_NoChange) ? Qt::PartiallyChecked
                                                                  : Qt::Unchecked;
        paintCheckBox(*p, QRectF(opt->rect), cs, s);
        return;
    }
    case PE_IndicatorRadioButton: {
        ControlState s = _stateOf(opt);
        s.error = w && w->property("kestrovaError").toBool();
        paintRadio(*p, QRectF(opt->rect), s);
        return;
    }
    case PE_PanelLineEdit: {
        auto* fo = qstyleoption_cast<const QStyleOptionFrame*>(opt);
        // sizeFromContents uses the same test and adds no padding to such a field.
        if (fo && fo->lineWidth <= 0) return; // frameless: the owner paints the box
        FieldBox box;
        box.rect = QRectF(opt->rect);
        box.state = _stateOf(opt);
        // _stateOf would drop focus gained by a click; a text field shows its focus border however
        // the focus came.
        box.state.focused = opt->state & State_HasFocus;
        box.state.error = w && w->property("kestrovaError").toBool();
        paintFieldBox(*p, box, opt->direction);
        return;
    }
    // The border comes with the panel above.
    case PE_FrameLineEdit:
        return;
    case PE_PanelTipLabel: {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(c.toast);
        p->drawRoundedRect(QRectF(opt->rect), 4, 4);
        p->restore();
        return;
    }
    case PE_FrameTabWidget:
    case PE_FrameGroupBox:
    case PE_Frame: {
        p->save();
        p->setPen(QPen(c.border, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(opt->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        p->restore();
        return;
    }
    default:
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }
}

void Style::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const {
    switch (ce) {
    case CE_PushButtonBevel:
        drawPrimitive(PE_PanelButtonCommand, opt, p, w);
        return;
    case CE_PushButtonLabel: {
        // An option of another type goes on to the proxied style. The text is drawn in the font
        // that sizeFromContents measures with, so the label and the size hint agree.
        auto* bo = qstyleoption_cast<const QStyleOptionButton*>(opt);
        if (!bo) break;
        const ControlState s = _stateOf(opt);
        p->save();
        p->setFont(_t().text.labelLarge.font());
        p->setPen(buttonForeground(_variantOf(w), s));
        p->drawText(opt->rect, Qt::AlignCenter | Qt::TextHideMnemonic, bo->text);
        p->restore();
        return;
    }
    case CE_ScrollBarSlider: {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const bool horizontal = opt->state & State_Horizontal;
        // Insetting by 2 turns the 10-pixel bar into a 6-pixel thumb; the radius of 3, half the
        // thin side, makes round ends.
        QRectF r = QRectF(opt->rect).adjusted(2, 2, -2, -2);
        const qreal radius = (horizontal ? r.height() : r.width()) / 2;
        QColor thumb = _t().colors.scrollThumb;
        if (opt->state & (State_MouseOver | State_Sunken)) thumb = _t().colors.textSecondary;
        p->setPen(Qt::NoPen);
        p->setBrush(thumb);
        p->drawRoundedRect(r, radius, radius);
        p->restore();
        return;
    }
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage:
    case CE_ScrollBarFirst:
    case CE_ScrollBarLast:
        return;
    case CE_FocusFrame:
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(ce, opt, p, w);
}

void Style::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                               const QWidget* w) const {
    if (cc == CC_ScrollBar) {
        auto* so = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        if (!so) return;
        QStyleOptionSlider slider = *so;
        slider.rect = subControlRect(cc, so, SC_ScrollBarSlider, w);
        slider.state = so->state;
        // The state speaks for the whole bar; the thumb lights up only when it is itself the
        // active part.
        if (!(so->activeSubControls & SC_ScrollBarSlider)) slider.state &= ~(State_MouseOver | State_Sunken);
        if (so->maximum > so->minimum) drawControl(CE_ScrollBarSlider, &slider, p, w);
        return;
    }
    QProxyStyle::drawComplexControl(cc, opt, p, w);
}

QRect Style::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                            const QWidget* w) const {
    if (cc == CC_ScrollBar) {
        auto* so = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        if (!so) return {};
        // No arrow buttons: the groove is the whole bar.
        const bool horizontal = so->orientation == Qt::Horizontal;
        const QRect r = so->rect;
        const int length = horizontal ? r.width() : r.height();
        const int range = so->maximum - so->minimum;
        // The thumb's share of the bar is the page's share of the whole: 200 pixels, a page of 100
        // and a range of 300 give 50. A range of 9900 would give 2 and is raised to 32. The
        // product is taken in 64 bits, where an int could overflow.
        int thumb = range > 0 ? int(qint64(length) * so->pageStep / (range + so->pageStep)) : length;
        // A bar shorter than the minimum thumb lowers the minimum to its own length, so the
        // clamp's limits stay in order.
        thumb = std::clamp(thumb, std::min(length, pixelMetric(PM_ScrollBarSliderMin, so, w)), length);
        // The thumb's start travels over what it leaves free: 150 pixels in the first example, so
        // position 150 of 0 to 300 starts at 75.
        const int start = sliderPositionFromValue(so->minimum, so->maximum, so->sliderPosition,
                                                  length - thumb, so->upsideDown);
        // Builds left-to-right rectangles along the bar; visualRect mirrors them for right to
        // left.
        auto span = [&](int from, int len) {
            return horizontal ? QRect(r.left() + from, r.top(), len, r.height())
                              : QRect(r.left(), r.top() + from, r.width(), len);
        };
        switch (sc) {
        case SC_ScrollBarGroove:
            return r;
        case SC_ScrollBarSlider:
            return visualRect(so->direction, r, span(start, thumb));
        case SC_ScrollBarSubPage:
            return visualRect(so->direction, r, span(0, start));
        case SC_ScrollBarAddPage:
            return visualRect(so->direction, r, span(start + thumb, length - start - thumb));
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine:
        case SC_ScrollBarFirst:
        case SC_ScrollBarLast:
            return {};
        default:
            break;
        }
    }
    return QProxyStyle::subControlRect(cc, opt, sc, w);
}

QSize Style::sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                              const QWidget* w) const {
    const ThemeMetrics& m = _t().metrics;
    switch (ct) {
    case CT_PushButton: {
        auto* bo = qstyleoption_cast<const QStyleOptionButton*>(opt);
        // The width is measured from the text in labelLarge, and the size passed in is used only
        // when the option is of another type. A 50-pixel text gives 98, or 74 for a text button; a
        // 10-pixel one gives 58 and is raised to 64.
        const QFontMetrics fm(_t().text.labelLarge.font());
        const int text = bo ? fm.horizontalAdvance(bo->text) : size.width();
        const ButtonVariant v = _variantOf(w);
        const int height = v == ButtonVariant::Text     ? m.textButtonHeight
                           : v == ButtonVariant::Filled ? m.filledButtonHeight
                                                        : m.outlinedButtonHeight;
        const int pad = v == ButtonVariant::Text ? 12 : 24;
        return QSize(std::max(64, text + 2 * pad), height);
    }
    case CT_LineEdit: {
        auto* fo = qstyleoption_cast<const QStyleOptionFrame*>(opt);
        if (fo && fo->lineWidth <= 0) return size;
        return QSize(size.width() + 24, std::max(size.height(), 44));
    }
    default:
        return QProxyStyle::sizeFromContents(ct, opt, size, w);
    }
}

// ---- applying the theme ----

void applyTheme(const Theme& t) {
    // Remembers the first call, which has to go through even when the theme passed equals the one
    // already current.
    static bool applied = false;
    if (applied && t == theme()) return;
    // The theme is always the same value, so there is no change between two themes to animate.
    applied = true;
    // polish reads theme(), so this comes before the palette work below.
    setTheme(t);
    loadFonts();
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication, as in a program with no widgets, the theme and fonts are set up and
    // the rest is left out.
    if (!app) return;
    // An installed Style is kept; otherwise the application takes ownership of the new one.
    if (!dynamic_cast<Style*>(QApplication::style())) QApplication::setStyle(new Style);
    QPalette pal = QApplication::style()->standardPalette();
    QApplication::style()->polish(pal);
    QApplication::setPalette(pal);
    // The general font first, then the classes that differ. labelLarge is also the font in which
    // push buttons are measured and painted.
    QApplication::setFont(t.text.bodyMedium.font());
    QApplication::setFont(t.text.labelLarge.font(), "QPushButton");
    QApplication::setFont(t.text.labelLarge.font(), "QToolButton");
    QApplication::setFont(t.text.labelMedium.font(), "QHeaderView");
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
}

} // namespace kestrova::ui
