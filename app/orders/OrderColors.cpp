#include "orders/OrderColors.h"

namespace kestrova {

const OrderColors& orderColors() {
    static const OrderColors c = [] {
        OrderColors k;
        k.pending = QColor(0xF5, 0x7C, 0x00);
        k.confirmed = QColor(0x19, 0x76, 0xD2);
        k.inDelivery = QColor(0x8E, 0x24, 0xAA);
        k.delivered = QColor(0x38, 0x8E, 0x3C);
        k.otherStatus = QColor(0x66, 0x70, 0x85);
        k.paid = QColor(0x12, 0xB7, 0x6A);
        k.partial = QColor(0xF7, 0x90, 0x09);
        k.unpaidBadge = QColor(0xF0, 0x44, 0x38);
        return k;
    }();
    return c;
}

QColor orderStatusColor(const QString& status) {
    const OrderColors& c = orderColors();
    if (status == u"pending") return c.pending;
    if (status == u"confirmed") return c.confirmed;
    if (status == u"in_delivery") return c.inDelivery;
    if (status == u"delivered") return c.delivered;
    return c.otherStatus;
}

} // namespace kestrova
