/*
 * Draws a rounded square button by hand and positions it in its parent's corner. The fill is
 * chosen at paint time from the pressed and hovered state, so the enter and leave handlers only
 * request a repaint.
 */
#include "shell/kit/FloatingAddButton.h"

#include "core/Theme.h"

#include <QPainter>
#include <QStyle>

namespace kestrova {

FloatingAddButton::FloatingAddButton(const QString& objectName, const QString& toolTip, char16_t glyph,
                                     QWidget* parent)
    : QAbstractButton(parent), _glyph(glyph) {
    setObjectName(objectName);
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    if (!toolTip.isEmpty()) setToolTip(toolTip);
}

void FloatingAddButton::place(QWidget* button) {
    const QWidget* area = button->parentWidget();
    if (!area) return;
    // In a 360 by 640 area the left-to-right rectangle starts at (288, 568); right-to-left
    // mirroring moves x to 16. The position is computed once per call, so a resized parent needs
    // another call.
    const QRect r(area->width() - size - margin, area->height() - size - margin, size, size);
    button->setGeometry(QStyle::visualRect(area->layoutDirection(), area->rect(), r));
}

void FloatingAddButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor fill = theme().colors.accent;
    // Pressed is tested first because a pressed button is usually under the mouse too.
    if (isDown())
        fill = fill.darker(115);
    else if (underMouse())
        fill = fill.darker(107);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 16, 16);
    ui::paintIcon(p, QRectF(rect()), _glyph, 24, theme().colors.onAccent);
}

void FloatingAddButton::enterEvent(QEnterEvent* e) {
    update();
    QAbstractButton::enterEvent(e);
}

void FloatingAddButton::leaveEvent(QEvent* e) {
    update();
    QAbstractButton::leaveEvent(e);
}

} // namespace kestrova
