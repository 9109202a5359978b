#pragma once

// Colours of the order views that the theme does not hold: the status colours of the board and
// the calendars, and the colours of the payment states.

#include <QColor>
#include <QString>

namespace kestrova {

struct OrderColors {
    QColor pending;     // #F57C00: "pending" on the board and in the calendars
    QColor confirmed;   // #1976D2: "confirmed"
    QColor inDelivery;  // #8E24AA: "in_delivery"
    QColor delivered;   // #388E3C: "delivered"
    QColor otherStatus; // #667085: "cancelled" and any other status
    QColor paid;        // #12B76A: a paid order (detail text and board badge)
    QColor partial;     // #F79009: a partly paid order, and the detail text of an unpaid one
    QColor unpaidBadge; // #F04438: the board's badge of an unpaid order
};

const OrderColors& orderColors();

// The colour that marks an order status on the board, the week grid and the day pane.
QColor orderStatusColor(const QString& status);

} // namespace kestrova
