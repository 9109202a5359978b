// Customer orders: the list with its filters, one order and its history, creation from the
// till's cart, changes of one order, and the shop's order sources. A creation gets the next
// number, a total from its lines less the discount (or the custom total less it), its payments
// with their methods' names and the payment status they make, a "created" event, and
// reservations of its stock that the till reads until the order is done.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/OrdersDemo.h"
#include "routes/StoreRoutes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>
#include <QTime>

namespace kestrova::dev {

namespace {

const QString _orderRows = QStringLiteral("orders");

// Statuses of an order that can still change ("openOnly").
const QSet<QString> _orderOpenStatuses{"pending", "confirmed", "in_delivery"};

double _orderNum(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? d : 0;
}

bool _orderQueryTrue(const Request& r, const QString& name) {
    return r.query.value(name) == QStringLiteral("true");
}

std::optional<QDateTime> _orderTime(const QString& text) {
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    return t.toUTC();
}

// The text an order is found by: its number, its customer's and recipient's names and phones.
QString _orderSearchText(const QJsonObject& order) {
    QStringList parts{idText(order.value("number")), order.value("customerName").toString(),
                      order.value("customerPhone").toString(), order.value("recipientName").toString(),
                      order.value("recipientPhone").toString()};
    const QJsonObject customer = order.value("customer").toObject();
    parts << customer.value("name").toString() << customer.value("phone").toString();
    return parts.join(' ');
}

bool _orderMatches(const Request& r, const QJsonObject& order) {
    const QString status = order.value("status").toString();
    if (r.query.contains("status") && status != r.query.value("status")) return false;
    if (r.query.contains("locationId") && idText(order.value("locationId")) != r.query.value("locationId"))
        return false;
    if (r.query.contains("customerId") && idText(order.value("customerId")) != r.query.value("customerId"))
        return false;
    if (_orderQueryTrue(r, "openOnly") && !_orderOpenStatuses.contains(status)) return false;
    const QString due = order.value("deliveryDate").toString();
    if (_orderQueryTrue(r, "noDate") && !due.isEmpty()) return false;
    if (r.query.contains("deliveryDateFrom") || r.query.contains("deliveryDateTo")) {
        const std::optional<QDateTime> at = _orderTime(due);
        if (!at) return false;
        if (const auto from = _orderTime(r.query.value("deliveryDateFrom")); from && *at < *from)
            return false;
        if (const auto to = _orderTime(r.query.value("deliveryDateTo")); to && *at > *to) return false;
    }
    const QString q = r.query.value("q").trimmed();
    if (!q.isEmpty() && !_orderSearchText(order).contains(q, Qt::CaseInsensitive)) return false;
    return true;
}

QString _nextOrderNumber(DevServer& s, const QString& orgId) {
    qint64 top = 1000;
    for (const QJsonValue& v : s.collection(orgId, _orderRows))
        top = std::max(top, idText(v.toObject().value("number")).toLongLong());
    return QString::number(top + 1);
}

std::optional<QJsonObject> _orderRowById(DevServer& s, const QString& orgId, const QString& collection,
                                         const QString& id) {
    if (id.isEmpty()) return std::nullopt;
    for (const QJsonValue& v : s.collection(orgId, collection))
        if (idText(v.toObject().value("id")) == id) return v.toObject();
    return std::nullopt;
}

Response _refuseOrder(const QString& message) {
    return Response::error(422, message);
}

const QSet<QString>& _orderAllStatuses() {
    static const QSet<QString> all{"pending", "confirmed", "in_delivery", "delivered", "cancelled"};
    return all;
}

QJsonObject _orderCourierRef(const QJsonObject& courier) {
    return QJsonObject{
        {"id", courier.value("id")}, {"name", courier.value("name")}, {"phone", courier.value("phone")}};
}

// The stored lines of a creation or an edit, their sum, and the stock each holds.
struct DevOrderLines {
    QJsonArray lines;
    QList<QJsonObject> holds; // variant id and quantity of each reservation
    double subtotal = 0;
};

std::optional<Response> _orderLines(DevServer& s, const QString& orgId, const QJsonArray& items,
                                    DevOrderLines& out) {
    for (const QJsonValue& iv : items) {
        QJsonObject line = iv.toObject();
        const double qty = _orderNum(line.value("quantity"));
        const double price = _orderNum(line.value("unitPrice"));
        if (qty <= 0) return _refuseOrder("Every item needs a quantity above 0");
        const QString listingId = idText(line.value("bouquetListingId"));
        if (!listingId.isEmpty()) {
            const auto listing = _orderRowById(s, orgId, "bouquet-listings", listingId);
            if (!listing) return _refuseOrder("Unknown bouquet listing " + listingId);
            const QJsonArray stems = line.contains("composition") ? line.value("composition").toArray()
                                                                  : listing->value("recipe").toArray();
            for (const QJsonValue& sv : stems) {
                const QJsonObject stem = sv.toObject();
                out.holds.append(QJsonObject{{"variantId", idText(stem.value("variantId"))},
                                             {"quantity", _orderNum(stem.value("quantity")) * qty}});
            }
        } else {
            const QString variantId = idText(line.value("variantId"));
            const auto ref = findVariant(s, orgId, variantId);
            if (!ref) return _refuseOrder("Unknown variant " + variantId);
            const QJsonObject product = productAt(s, orgId, *ref);
            line.insert("product", QJsonObject{{"id", product.value("id")},
                                               {"name", product.value("name")},
                                               {"imageUrl", product.value("imageUrl")},
                                               {"productType", product.value("productType")}});
            out.holds.append(QJsonObject{{"variantId", variantId}, {"quantity", qty}});
        }
        line.insert("total", price * qty);
        out.subtotal += price * qty;
        out.lines.append(line);
    }
    return std::nullopt;
}

// The stored payments of the till's payment entries, each with its method's name.
std::optional<Response> _orderPayments(DevServer& s, const QString& orgId, const QJsonArray& entries,
                                       const QString& now, QJsonArray& out) {
    for (const QJsonValue& pv : entries) {
        const QJsonObject entry = pv.toObject();
        const QString methodId = idText(entry.value("paymentMethodId"));
        const auto method = _orderRowById(s, orgId, "payment-methods", methodId);
        if (!method) return _refuseOrder("Unknown payment method " + methodId);
        out.append(
            QJsonObject{{"id", s.nextId("pay")},
                        {"paymentMethod", QJsonObject{{"id", methodId}, {"name", method->value("name")}}},
                        {"amount", _orderNum(entry.value("amount"))},
                        {"status", entry.value("status").toString("completed")},
                        {"createdAt", now}});
    }
    return std::nullopt;
}

// Failed and refunded payments pay nothing.
QString _orderPaymentStatus(const QJsonArray& payments, double total) {
    double paid = 0;
    for (const QJsonValue& v : payments) {
        const QJsonObject p = v.toObject();
        const QString status = p.value("status").toString();
        if (status != "failed" && status != "refunded") paid += _orderNum(p.value("amount"));
    }
    return paid > 0 && paid >= total ? "paid" : paid > 0 ? "partial" : "unpaid";
}

void _holdOrderStock(DevServer& s, const QString& orgId, const QString& orderId, const QString& locationId,
                     const QList<QJsonObject>& holds) {
    for (const QJsonObject& hold : holds) {
        if (hold.value("variantId").toString().isEmpty() || hold.value("quantity").toDouble() <= 0) continue;
        QJsonObject reservation = hold;
        reservation.insert("orderId", orderId);
        reservation.insert("locationId", locationId);
        s.insert(orgId, "reservations", reservation);
    }
}

void _releaseOrderStock(DevServer& s, const QString& orgId, const QString& orderId) {
    QJsonArray& rows = s.collection(orgId, "reservations");
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        if (idText(rows.at(i).toObject().value("orderId")) == orderId) rows.removeAt(i);
}

// A delivered order's stock is taken, a cancelled one's freed, a restored one's held again.
void _markOrderStock(DevServer& s, const QString& orgId, const QString& orderId, const QString& status) {
    QJsonArray& rows = s.collection(orgId, "reservations");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        if (idText(row.value("orderId")) != orderId) continue;
        if (status == "delivered")
            row.insert("status", "done");
        else if (status == "cancelled")
            row.insert("status", "cancelled");
        else
            row.remove("status");
        rows.replace(i, row);
    }
}

// The demo week: orders due on the days of the week the server runs in ("demoDay" 0 is its
// Monday; "today" the server's today; "monthEnd" and "nextMonth" the last day of this month and
// the first of the next), at
// "demoTime" local time or at midnight, and undated ones without a day; then the demo list's
// open orders over the next weeks, enough for the orders tab to page through. They join the
// shop's orders once per loading of the demo data, in the development server's own process only:
// the suites start from the fixed demo orders.
void _ensureDemoWeek(DevServer& s, const QString& orgId) {
    if (!firstDemoUse(s, orgId, QStringLiteral("_demo-week-used"))) return;
    const QDate today = QDate::currentDate();
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    QJsonArray& orders = s.collection(orgId, _orderRows);
    QJsonArray dated = s.collection(orgId, "demo-week-orders");
    for (const QJsonValue& v : s.collection(orgId, "demo-list-orders"))
        dated.append(v);
    for (const QJsonValue& v : std::as_const(dated)) {
        QJsonObject order = v.toObject();
        const QJsonValue day = order.take("demoDay");
        const QTime time = QTime::fromString(order.take("demoTime").toString(), "HH:mm");
        QDate date;
        if (day.isDouble())
            date = monday.addDays(day.toInt());
        else if (day.toString() == "monthEnd")
            date = QDate(today.year(), today.month(), today.daysInMonth());
        else if (day.toString() == "nextMonth")
            date = QDate(today.year(), today.month(), 1).addMonths(1);
        else if (day.toString() == "today")
            date = today;
        if (date.isValid()) {
            const QDateTime at = time.isValid() ? QDateTime(date, time) : date.startOfDay();
            order.insert("deliveryDate", at.toUTC().toString(Qt::ISODateWithMs));
        }
        orders.append(order);
    }
}

void _registerOrderRoutes(DevServer& s) {
    s.route("GET", "/orders", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoWeek(s, c.orgId);
        // A delivery window is two instants, the first not after the second.
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        for (const char* name : {"deliveryDateFrom", "deliveryDateTo"}) {
            if (!r.query.contains(name)) continue;
            const auto at = _orderTime(r.query.value(name));
            if (!at) return Response::error(400, QStringLiteral("%1 must be an ISO-8601 date").arg(name));
            (QByteArray(name) == "deliveryDateFrom" ? from : to) = at;
        }
        if (from && to && *from > *to)
            return Response::error(400, "deliveryDateFrom must not be after deliveryDateTo");
        QJsonArray rows;
        for (const QJsonValue& v : s.collection(c.orgId, _orderRows))
            if (_orderMatches(r, v.toObject())) rows.append(v);
        // "limit" without "page" still cuts the list, as the service does; "total" counts every
        // order that matches.
        if (!r.query.contains("page") && r.query.contains("limit")) {
            const qsizetype total = rows.size();
            const int limit = r.query.value("limit").toInt();
            while (limit > 0 && rows.size() > limit)
                rows.removeLast();
            return Response::json(QJsonObject{{"data", rows}, {"total", total}});
        }
        return paged(r, rows);
    });

    s.route("GET", "/orders/:id", [](DevServer& s, const Request&, const Context& c) {
        _ensureDemoWeek(s, c.orgId);
        const auto row = s.get(c.orgId, _orderRows, c.params.value(0));
        return row ? Response::json(*row) : Response::error(404, "Order not found");
    });

    s.route("POST", "/orders", [](DevServer& s, const Request& r, const Context& c) {
        if (!r.json().isObject()) return Response::error(400, "Body must be an object");
        const QJsonObject body = r.object();
        const QJsonArray items = body.value("items").toArray();
        if (items.isEmpty()) return _refuseOrder("An order needs at least one item");
        const QString locationId = idText(body.value("locationId"));

        DevOrderLines built;
        if (auto refusal = _orderLines(s, c.orgId, items, built)) return *refusal;
        const double discount = std::max(0.0, _orderNum(body.value("discount")));
        const double base =
            body.contains("customTotal") ? _orderNum(body.value("customTotal")) : built.subtotal;
        const double total = std::max(0.0, base - discount);

        const QString now = nowIso();
        QJsonArray payments;
        if (auto refusal = _orderPayments(s, c.orgId, body.value("payments").toArray(), now, payments))
            return *refusal;

        QJsonObject order = body;
        order.remove("payments");
        order.remove("_queued");
        order.insert("id", s.nextId("ord"));
        order.insert("number", _nextOrderNumber(s, c.orgId));
        order.insert("status", "pending");
        order.insert("items", built.lines);
        order.insert("discount", discount);
        order.insert("total", total);
        order.insert("payments", payments);
        order.insert("paymentStatus", _orderPaymentStatus(payments, total));
        order.insert("createdAt", now);
        if (const auto customer = _orderRowById(s, c.orgId, "customers", idText(body.value("customerId"))))
            order.insert("customer", QJsonObject{{"id", customer->value("id")},
                                                 {"name", customer->value("name")},
                                                 {"phone", customer->value("phone")}});
        if (const auto courier = _orderRowById(s, c.orgId, "couriers", idText(body.value("courierId"))))
            order.insert("courierRef", _orderCourierRef(*courier));
        // The newest order heads the list.
        s.collection(c.orgId, _orderRows).prepend(order);
        const QString orderId = order.value("id").toString();
        s.insert(
            c.orgId, "order_events",
            QJsonObject{
                {"orderId", orderId}, {"eventType", "created"}, {"toStatus", "pending"}, {"createdAt", now}});
        _holdOrderStock(s, c.orgId, orderId, locationId, built.holds);
        return Response::json(order, 201);
    });

    // A change of one order: its status (with a history event and what it does to the order's
    // reservations), payments taken, the courier and whether they collect, or the editor's fields
    // and lines, which replace the stored ones and give a new total (the negotiated one when the
    // change carries "customTotal", less the discount).
    s.route("PATCH", "/orders/:id", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoWeek(s, c.orgId);
        const QString id = c.params.value(0);
        auto stored = s.get(c.orgId, _orderRows, id);
        if (!stored) return Response::error(404, "Order not found");
        if (!r.json().isObject()) return Response::error(400, "Body must be an object");
        const QJsonObject body = r.object();
        QJsonObject order = *stored;
        const QString now = nowIso();
        const QString from = order.value("status").toString();

        std::optional<QString> to;
        if (body.contains("status")) {
            to = body.value("status").toString();
            if (!_orderAllStatuses().contains(*to)) return _refuseOrder("Unknown order status");
        }
        QJsonArray payments = order.value("payments").toArray();
        if (body.contains("payments")) {
            QJsonArray added;
            if (auto refusal = _orderPayments(s, c.orgId, body.value("payments").toArray(), now, added))
                return *refusal;
            for (const QJsonValue& v : added)
                payments.append(v);
        }
        std::optional<QJsonObject> courierRef;
        bool clearCourier = false;
        if (body.contains("courierId")) {
            const QString courierId = idText(body.value("courierId"));
            if (courierId.isEmpty()) {
                clearCourier = true;
            } else {
                courierRef = _orderRowById(s, c.orgId, "couriers", courierId);
                if (!courierRef) return _refuseOrder("Unknown courier " + courierId);
            }
        }
        DevOrderLines built;
        const bool newLines = body.contains("items");
        if (newLines) {
            const QJsonArray items = body.value("items").toArray();
            if (items.isEmpty()) return _refuseOrder("An order needs at least one item");
            if (auto refusal = _orderLines(s, c.orgId, items, built)) return *refusal;
        }

        // The plain fields replace the stored ones; null clears one.
        static const QSet<QString> handled{"status", "payments",  "courierId",
                                           "items",  "eventNote", "_queued"};
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (handled.contains(it.key())) continue;
            if (it.value().isNull())
                order.remove(it.key());
            else
                order.insert(it.key(), it.value());
        }
        if (clearCourier) {
            order.remove("courierRef");
            order.remove("courierId");
        } else if (courierRef) {
            order.insert("courierId", courierRef->value("id"));
            order.insert("courierRef", _orderCourierRef(*courierRef));
        }
        if (newLines) {
            order.insert("items", built.lines);
            // A negotiated total stays only when the change sends it again.
            const double discount = std::max(0.0, _orderNum(order.value("discount")));
            const double base =
                body.contains("customTotal") ? _orderNum(body.value("customTotal")) : built.subtotal;
            order.insert("total", std::max(0.0, base - discount));
            if (!body.contains("customTotal")) order.remove("customTotal");
        }
        order.insert("payments", payments);
        order.insert("paymentStatus", _orderPaymentStatus(payments, _orderNum(order.value("total"))));
        if (to) order.insert("status", *to);
        order.insert("updatedAt", now);
        s.put(c.orgId, _orderRows, order);

        if (to && *to != from) {
            QJsonObject event{{"orderId", id},
                              {"eventType", "status_changed"},
                              {"fromStatus", from},
                              {"toStatus", *to},
                              {"createdAt", now}};
            const QString note = body.value("eventNote").toString().trimmed();
            if (!note.isEmpty()) event.insert("note", note);
            s.insert(c.orgId, "order_events", event);
        }
        if (newLines) {
            _releaseOrderStock(s, c.orgId, id);
            _holdOrderStock(s, c.orgId, id, idText(order.value("locationId")), built.holds);
        }
        if (to) _markOrderStock(s, c.orgId, id, *to);
        return Response::json(order);
    });

    // The history of one order, oldest first.
    s.route("GET", "/orders/:id/events", [](DevServer& s, const Request&, const Context& c) {
        const QString id = c.params.value(0);
        if (!s.get(c.orgId, _orderRows, id)) return Response::error(404, "Order not found");
        QJsonArray events;
        for (const QJsonValue& v : s.collection(c.orgId, "order_events"))
            if (idText(v.toObject().value("orderId")) == id) events.append(v);
        return Response::json(events);
    });

    // The shop's order sources: ShopListRoutes.cpp.
}

ModuleRegistration _orderRoutesModule("orders", _registerOrderRoutes);

} // namespace

void useDemoWeekOrders(DevServer& s, const QString& orgId) {
    _ensureDemoWeek(s, orgId);
}

} // namespace kestrova::dev
