// The counts behind the side menu's badges: open orders by status, unread storefront inquiries
// and sold-out stock items.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/OrdersDemo.h"

#include <optional>
#include <utility>

namespace kestrova::dev {

namespace {

// Counts orders, inquiries and stock items afresh from the shop's collections on each request,
// keeping no totals of its own. Every route answers with plain numbers, and rows that do not
// qualify are skipped rather than reported. Quantities go through a reader that takes numbers and
// numeric texts and treats anything else as 0.
double _num(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().toDouble();
    return 0;
}

void _register(DevServer& s) {
    // Orders by status: {"total", "new", "pending", "confirmed", "inDelivery", "delivered", "cancelled"}.
    // With "deliveryDateFrom" and "deliveryDateTo" (ISO-8601 instants) only the orders whose
    // "deliveryDate" falls between them count; an instant that does not read is refused.
    s.route("GET", "/orders/stats", [](DevServer& s, const Request& r, const Context& c) {
        std::optional<std::pair<QDateTime, QDateTime>> window;
        // One bound is enough to ask for a window, but both must then read: a missing one parses
        // as an invalid date and gives 400.
        if (r.query.contains("deliveryDateFrom") || r.query.contains("deliveryDateTo")) {
            const QDateTime from = QDateTime::fromString(r.query.value("deliveryDateFrom"), Qt::ISODateWithMs);
            const QDateTime to = QDateTime::fromString(r.query.value("deliveryDateTo"), Qt::ISODateWithMs);
            if (!from.isValid() || !to.isValid())
                return Response::error(400, QStringLiteral("\"deliveryDateFrom\" and \"deliveryDateTo\" must be ISO-8601 instants"));
            window = std::pair(from, to);
        }
        useDemoWeekOrders(s, c.orgId);
        QJsonObject counts{{"total", 0}, {"new", 0},       {"pending", 0},  {"confirmed", 0},
                           {"inDelivery", 0}, {"delivered", 0}, {"cancelled", 0}};
        // Both spellings of the delivery status feed one field. A status not listed here still
        // counts in "total", so the fields can add up to less than it.
        static const QHash<QString, QString> byStatus = {{"new", "new"},
                                                         {"pending", "pending"},
                                                         {"confirmed", "confirmed"},
                                                         {"in_delivery", "inDelivery"},
                                                         {"inDelivery", "inDelivery"},
                                                         {"delivered", "delivered"},
                                                         {"cancelled", "cancelled"}};
        for (const QJsonValue& v : s.collection(c.orgId, "orders")) {
            if (window) {
                const QDateTime at = QDateTime::fromString(v.toObject().value("deliveryDate").toString(), Qt::ISODateWithMs);
                // Both ends belong to the window. An order without a readable delivery date is
                // left out here, though it counts when no window is asked for.
                if (!at.isValid() || at < window->first || at > window->second) continue;
            }
            counts["total"] = counts.value("total").toInt() + 1;
            const QString field = byStatus.value(v.toObject().value("status").toString());
            if (!field.isEmpty()) counts[field] = counts.value(field).toInt() + 1;
        }
        return Response::json(counts);
    });

    // Storefront inquiries not read yet.
    s.route("GET", "/inquiries/unread-count", [](DevServer& s, const Request&, const Context& c) {
        int n = 0;
        for (const QJsonValue& v : s.collection(c.orgId, "inquiries")) {
            const QJsonObject row = v.toObject();
            // Either mark is enough to make an inquiry read: "isRead" true, or a "readAt" that is
            // neither null nor absent.
            if (!row.value("isRead").toBool() && (row.value("readAt").isNull() || row.value("readAt").isUndefined())) ++n;
        }
        return Response::json(QJsonObject{{"count", n}});
    });

    // Active variants of stocked products with nothing left at any location.
    s.route("GET", "/inventory/sold-out-count", [](DevServer& s, const Request&, const Context& c) {
        int n = 0;
        for (const QJsonValue& pv : s.collection(c.orgId, "products")) {
            const QJsonObject p = pv.toObject();
            // Comparing with false, instead of using toBool(), lets a product without the
            // "isActive" key count as active. The variants below follow the same rule.
            if (p.value("isService").toBool() || p.value("isActive") == QJsonValue(false)) continue;
            for (const QJsonValue& vv : p.value("variants").toArray()) {
                const QJsonObject v = vv.toObject();
                if (v.value("isActive") == QJsonValue(false)) continue;
                // Summed over all locations before the test: 0 in one and 2 in another is not sold
                // out, while a variant with no inventory rows stays at 0 and counts.
                double stock = 0;
                for (const QJsonValue& r : v.value("inventory").toArray()) stock += _num(r.toObject().value("quantity"));
                if (stock <= 0) ++n;
            }
        }
        return Response::json(QJsonObject{{"count", n}});
    });
}

ModuleRegistration _reg("badges", _register);

} // namespace

} // namespace kestrova::dev
