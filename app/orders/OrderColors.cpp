/*
 * Turns an order's status string into its theme colour by exact comparison, with one shared colour
 * for any other status.
 */
#include "orders/OrderColors.h"

namespace kestrova {

QColor orderStatusColor(const QString& status) {
    const OrderColors& c = orderColors();
    if (status == u"pending") return c.pending;
    if (status == u"confirmed") return c.confirmed;
    if (status == u"in_delivery") return c.inDelivery;
    if (status == u"delivered") return c.delivered;
    return c.otherStatus;
}

} // namespace kestrova
