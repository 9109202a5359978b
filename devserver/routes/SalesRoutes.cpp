// Sales as the till's outbox delivers them. A sale carries the till's "clientId": a second
// delivery of the same sale (another attempt after a lost answer, with a new idempotency key)
// answers the sale already recorded instead of recording it twice.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/StoreRoutes.h"

namespace kestrova::dev {

namespace {

const QString _sales = QStringLiteral("sales");

double _num(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().toDouble();
    return 0;
}

std::optional<QJsonObject> _byClientId(DevServer& s, const QString& orgId, const QString& clientId) {
    if (clientId.isEmpty()) return std::nullopt;
    for (const QJsonValue& v : s.collection(orgId, _sales))
        if (v.toObject().value("clientId").toString() == clientId) return v.toObject();
    return std::nullopt;
}

QJsonObject _methodOf(DevServer& s, const QString& orgId, const QString& id) {
    const auto m = s.get(orgId, "payment-methods", id);
    return m ? *m : QJsonObject();
}

// The open shift at a location, if any; its figures follow the sales made in it.
void _countInShift(DevServer& s, const QString& orgId, const QJsonObject& sale, double cash) {
    QJsonArray& shifts = s.collection(orgId, "shifts");
    for (qsizetype i = 0; i < shifts.size(); ++i) {
        QJsonObject shift = shifts.at(i).toObject();
        if (shift.value("status").toString() != "open" ||
            idText(shift.value("locationId")) != idText(sale.value("locationId")))
            continue;
        const double total = _num(sale.value("total"));
        shift.insert("cashSales", _num(shift.value("cashSales")) + cash);
        shift.insert("nonCashSales", _num(shift.value("nonCashSales")) + total - cash);
        shift.insert("expectedCash", _num(shift.value("openingCash")) + _num(shift.value("cashSales")) -
                                         _num(shift.value("expenses")) -
                                         _num(shift.value("supplierPayments")));
        QJsonArray orders = shift.value("orders").toArray();
        orders.append(QJsonObject{{"number", sale.value("number")},
                                  {"cash", cash},
                                  {"total", total},
                                  {"createdAt", sale.value("createdAt")}});
        shift.insert("orders", orders);
        shift.insert("ordersCount", orders.size());
        shifts.replace(i, shift);
        return;
    }
}

Response _create(DevServer& s, const Request& r, const Context& c) {
    const QJsonObject body = r.object();
    if (const auto known = _byClientId(s, c.orgId, body.value("clientId").toString()))
        return Response::json(*known, 200);

    const QString locationId = idText(body.value("locationId"));
    const auto location = s.get(c.orgId, "locations", locationId);
    if (!location) return Response::error(422, "Unknown location");
    const QJsonArray lines = body.value("items").toArray();
    if (lines.isEmpty()) return Response::error(422, "A sale needs at least one item");

    QJsonObject customer;
    if (body.contains("customerId") && !body.value("customerId").isNull()) {
        const auto row = s.get(c.orgId, "customers", idText(body.value("customerId")));
        if (!row) return Response::error(422, "Unknown customer");
        customer = *row;
    }

    QJsonArray items;
    double subtotal = 0;
    for (const QJsonValue& lv : lines) {
        const QJsonObject line = lv.toObject();
        const QString variantId = idText(line.value("variantId"));
        const auto ref = findVariant(s, c.orgId, variantId);
        if (!ref) return Response::error(422, QStringLiteral("Unknown variant %1").arg(variantId));
        if (!line.value("quantity").isDouble() && !line.value("quantity").isString())
            return Response::error(422, "Every item needs a quantity");
        const QJsonObject product = productAt(s, c.orgId, *ref);
        const QJsonObject variant = variantAt(s, c.orgId, *ref);
        const double quantity = _num(line.value("quantity"));
        const double unitPrice = _num(line.value("unitPrice"));
        const double total = quantity * unitPrice - _num(line.value("discount"));
        if (!line.value("stockAdjustment").toBool()) subtotal += total;
        QJsonObject item{{"id", s.nextId("si")},
                         {"variantId", variantId},
                         {"productName", product.value("name")},
                         {"variantName", variant.value("name")},
                         {"product", QJsonObject{{"id", product.value("id")},
                                                 {"name", product.value("name")},
                                                 {"productType", product.value("productType")},
                                                 {"imageUrl", product.value("imageUrl")}}},
                         {"variant", QJsonObject{{"name", variant.value("name")}}},
                         {"sku", variant.value("sku")},
                         {"quantity", quantity},
                         {"unitPrice", unitPrice},
                         {"total", total}};
        for (const char* k : {"composition", "groupLabel", "stockAdjustment"})
            if (line.contains(k)) item.insert(k, line.value(k));
        items.append(item);
    }
    // Stock leaves the location only once every line is known.
    for (const QJsonValue& lv : lines) {
        const QJsonObject line = lv.toObject();
        addStock(s, c.orgId, idText(line.value("variantId")), locationId, -_num(line.value("quantity")));
    }

    const double discount = _num(body.value("discount"));
    const double total = body.contains("customTotal") ? _num(body.value("customTotal")) : subtotal - discount;
    QJsonArray payments;
    double cash = 0;
    for (const QJsonValue& pv : body.value("payments").toArray()) {
        QJsonObject payment = pv.toObject();
        const QJsonObject method = _methodOf(s, c.orgId, idText(payment.value("paymentMethodId")));
        payment.insert("paymentMethod",
                       QJsonObject{{"type", method.value("type")}, {"name", method.value("name")}});
        if (method.value("type").toString() == "cash") cash += _num(payment.value("amount"));
        payments.append(payment);
    }

    const int number = int(s.collection(c.orgId, _sales).size()) + 1001;
    const QString now = nowIso();
    const QJsonObject cashier = publicUser(s, c.userId, c.orgId);
    QJsonObject sale{
        {"id", s.nextId("sale")},
        {"number", QString::number(number)},
        {"status", "completed"},
        {"clientId", body.value("clientId")},
        {"occurredAt", body.value("occurredAt")},
        {"createdAt", now},
        {"closedAt", now},
        {"saleDate", body.contains("occurredAt") ? body.value("occurredAt") : QJsonValue(now)},
        {"locationId", locationId},
        {"location", QJsonObject{{"id", locationId}, {"name", location->value("name")}}},
        {"cashier", QJsonObject{{"id", c.userId}, {"name", cashier.value("name")}}},
        {"customerId", customer.isEmpty() ? QJsonValue(QJsonValue::Null) : customer.value("id")},
        {"customer", customer.isEmpty() ? QJsonValue(QJsonValue::Null)
                                        : QJsonObject{{"id", customer.value("id")},
                                                      {"name", customer.value("name")},
                                                      {"phone", customer.value("phone")}}},
        {"customerName", customer.isEmpty() ? QJsonValue(QJsonValue::Null) : customer.value("name")},
        {"items", items},
        {"payments", payments},
        {"returns", QJsonArray()},
        {"subtotal", subtotal},
        {"discount", discount},
        {"total", total},
        {"notes", body.value("notes")}};
    s.collection(c.orgId, _sales).append(sale);
    _countInShift(s, c.orgId, sale, cash);
    if (!customer.isEmpty()) {
        customer.insert("totalSpent", _num(customer.value("totalSpent")) + total);
        customer.insert("visits", _num(customer.value("visits")) + 1);
        s.put(c.orgId, "customers", customer);
    }
    return Response::json(sale, 201);
}

void _register(DevServer& s) {
    s.route("POST", "/sales", _create);

    // The newest first, optionally of one location.
    s.route("GET", "/sales", [](DevServer& s, const Request& r, const Context& c) {
        const QString location = r.query.value("locationId");
        const QJsonArray& all = s.collection(c.orgId, _sales);
        QJsonArray rows;
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            const QJsonObject sale = all.at(i).toObject();
            if (!location.isEmpty() && idText(sale.value("locationId")) != location) continue;
            rows.append(sale);
        }
        if (!r.query.contains("page") && r.query.contains("limit")) {
            const int limit = r.query.value("limit").toInt();
            while (limit > 0 && rows.size() > limit)
                rows.removeLast();
        }
        return paged(r, rows);
    });
    s.route("GET", "/sales/:id", [](DevServer& s, const Request&, const Context& c) {
        const auto row = s.get(c.orgId, _sales, c.params.value(0));
        return row ? Response::json(*row) : Response::error(404, "Sale not found");
    });
}

ModuleRegistration _reg("sales", _register);

} // namespace

} // namespace kestrova::dev
