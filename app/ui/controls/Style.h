#pragma once

// The one style object of the application: it draws every standard control from the theme's tokens.
// The controls in this folder paint through its static painters; plain Qt widgets (a QPushButton,
// a QCheckBox, a QLineEdit, scroll bars, combo boxes, tool tips) get the same look through the
// QStyle overrides. No style sheet is used: sheets would break palette inheritance, which carries
// the page background into cards.

#include "core/Theme.h"
#include "ui/Paint.h"

#include <QProxyStyle>

namespace kestrova::ui {

// Interaction state of a control, for the painters.
struct ControlState {
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
    bool focused = false;  // keyboard focus
    bool selected = false; // checked, on, selected
    bool error = false;
};

enum class ButtonVariant { Filled, Outlined, Text };

class Style : public QProxyStyle {
public:
    Style();
    static Style* instance(); // the installed one (created by applyTheme)

    // ---- painters shared with the controls ----
    // A button's container and state layer. `color` overrides the accent (e.g. a destructive red).
    static void paintButtonBox(QPainter& p, const QRectF& r, ButtonVariant v, const ControlState& s,
                               const QColor& color = {});
    static QColor buttonForeground(ButtonVariant v, const ControlState& s, const QColor& color = {});
    // A field's box: fill, border by state, and the gap in the top border for a floating label.
    struct FieldBox {
        QRectF rect;
        ControlState state;
        qreal notchStart = 0, notchWidth = 0; // in logical x from the box's start; 0 width: none
    };
    static void paintFieldBox(QPainter& p, const FieldBox& box, Qt::LayoutDirection dir);
    static void paintCheckBox(QPainter& p, const QRectF& box, Qt::CheckState state, const ControlState& s);
    static void paintRadio(QPainter& p, const QRectF& box, const ControlState& s);
    // A state layer circle/rounded rect: hover 8 %, focus and press 10 % of `tint`.
    static void paintStateLayer(QPainter& p, const QPainterPath& shape, const ControlState& s,
                                const QColor& tint);
    // An indeterminate spinner at `phase` (0..1 around); a determinate one when value >= 0.
    static void paintSpinner(QPainter& p, const QRectF& box, const QColor& color, qreal stroke, qreal phase,
                             qreal value = -1);
    static void paintBadge(QPainter& p, const QPointF& anchorTopEnd, const QString& text,
                           Qt::LayoutDirection dir);

    // ---- QStyle ----
    void polish(QPalette& pal) override;
    void polish(QWidget* w) override;
    void unpolish(QWidget* w) override;
    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override;
    int styleHint(StyleHint h, const QStyleOption* opt, const QWidget* w,
                  QStyleHintReturn* ret) const override;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override;
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override;
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override;
    QSize sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                           const QWidget* w) const override;
};

// Applies `theme` to the whole application: the style above, the palette, the default and
// per-class fonts. The app root calls it at every rebuild; an unchanged theme changes nothing.
void applyTheme(const Theme& theme);

} // namespace kestrova::ui
