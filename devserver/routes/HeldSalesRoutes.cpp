// Parked receipts of a shop, per location: listed for every till, created from a till's cart,
// deleted when a till takes one back. A receipt whose lines the location's stock cannot cover is
// refused with the products it is short of, unless the shop allows selling below zero.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/StoreRoutes.h"

namespace kestrova::dev {

namespace {

// Serves the list, create and delete routes of a shop's held sales, kept as rows of one collection
// per shop. A create runs its checks in order (location, items, customer, stock), and each refusal
// returns before an id is taken or a row inserted. The stock check sums the lines per variant and
// compares the sums with the stock of the receipt's own location; it only reads and reserves
// nothing.
const QString _held = QStringLiteral("held-sales");

// Quantities may come as numbers or as text, so 2.5 and "2.5" count the same. Null, a missing
// field and text that does not parse count as 0.
double _num(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().toDouble();
    return 0;
}

// Each missing level reads as an empty object and the missing flag as false, so a shop without
// this setting gets the stock check.
bool _negativeAllowed(DevServer& s, const QString& orgId) {
    return organization(s, orgId).value("settings").toObject().value("posAllowNegativeStock").toBool();
}

// Plain lines whose variant has less stock at the location than the receipt holds, summed per
// variant; services and bouquets (no variant yet) keep no stock.
QJsonArray _shortages(DevServer& s, const QString& orgId, const QJsonArray& items, const QString& locationId) {
    // Sums first and compares afterwards, because one variant may stand on several lines. With 5
    // in stock, two lines of 3 would each fit, but their sum of 6 is short and is reported once,
    // as requested 6, available 5.
    QJsonObject wanted;
    QJsonObject names;
    QStringList order;
    for (const QJsonValue& v : items) {
        const QJsonObject item = v.toObject();
        const QString variantId = idText(item.value("variantId"));
        if (variantId.isEmpty()) continue;
        // QJsonObject sorts its keys, so this list keeps the order of the receipt. The test must
        // come before the insert below, which would make it find every variant.
        if (!wanted.contains(variantId)) order << variantId;
        wanted.insert(variantId, wanted.value(variantId).toDouble() + _num(item.value("quantity")));
        names.insert(variantId, item.value("productName"));
    }
    QJsonArray out;
    for (const QString& variantId : order) {
        const auto ref = findVariant(s, orgId, variantId);
        // An id that matches no variant is passed over and does not get the receipt refused.
        if (!ref) continue;
        const QJsonObject product = productAt(s, orgId, *ref);
        if (product.value("isService").toBool() || product.value("productType").toString() == "service") continue;
        const double available = stockOf(s, orgId, variantId, locationId);
        const double requested = wanted.value(variantId).toDouble();
        // Exactly enough is enough: 5 requested of 5 passes.
        if (requested <= available) continue;
        out.append(QJsonObject{{"variantId", variantId},
                               {"productName", product.value("name")},
                               {"requested", requested},
                               {"available", available}});
    }
    return out;
}

void _register(DevServer& s) {
    s.route("GET", "/held-sales", [](DevServer& s, const Request& r, const Context& c) {
        const QString locationId = r.query.value("locationId");
        QJsonArray rows;
        const QJsonArray all = s.collection(c.orgId, _held);
        // end() lies past the last row, hence the decrement before each read; an empty collection
        // never enters the loop.
        for (auto it = all.end(); it != all.begin();) { // newest first
            const QJsonObject row = (--it)->toObject();
            // Without a locationId the receipts of all locations are listed. The filter runs
            // before paging, so the pages hold matching rows only.
            if (!locationId.isEmpty() && idText(row.value("locationId")) != locationId) continue;
            rows.append(row);
        }
        return paged(r, rows);
    });

    s.route("POST", "/held-sales", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString locationId = idText(body.value("locationId"));
        if (locationId.isEmpty() || !s.get(c.orgId, "locations", locationId))
            return Response::error(422, "Unknown location");
        const QJsonValue items = body.value("items");
        if (!items.isArray() || items.toArray().isEmpty())
            return Response::error(422, "A held sale needs at least one item");
        // The customer is optional and stays null without an id, but an id that finds nobody
        // refuses the receipt.
        QJsonValue customer = QJsonValue::Null;
        const QString customerId = idText(body.value("customerId"));
        if (!customerId.isEmpty()) {
            const auto row = s.get(c.orgId, "customers", customerId);
            if (!row) return Response::error(422, "Customer not found");
            // A short copy goes into the row, so the list can show the customer without a lookup;
            // later changes to the customer do not reach it.
            QJsonObject brief{{"id", row->value("id")}, {"name", row->value("name")}};
            if (row->contains("phone")) brief.insert("phone", row->value("phone"));
            customer = brief;
        }
        if (!_negativeAllowed(s, c.orgId)) {
            const QJsonArray shortages = _shortages(s, c.orgId, items.toArray(), locationId);
            if (!shortages.isEmpty()) {
                Response refused = Response::json(
                    QJsonObject{{"message", "Not enough stock"}, {"code", "INSUFFICIENT_STOCK"}, {"shortages", shortages}},
                    422);
                return refused;
            }
        }
        const QJsonObject user = publicUser(s, c.userId, c.orgId);
        // A label or notes left out are stored as null, so the keys are there either way. A "meta"
        // that is not an object becomes an empty one.
        QJsonObject row{
            {"id", s.nextId("hs")},
            {"createdAt", nowIso()},
            {"locationId", locationId},
            {"label", body.contains("label") ? body.value("label") : QJsonValue(QJsonValue::Null)},
            {"notes", body.contains("notes") ? body.value("notes") : QJsonValue(QJsonValue::Null)},
            {"heldBy", QJsonObject{{"id", c.userId}, {"name", user.value("name")}}},
            {"customerId", customerId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(customerId)},
            {"customer", customer},
            {"items", items},
            {"meta", body.value("meta").isObject() ? body.value("meta") : QJsonObject()},
        };
        return Response::json(s.insert(c.orgId, _held, row), 201);
    });

    s.route("DELETE", "/held-sales/:id", [](DevServer& s, const Request&, const Context& c) {
        // A till that asks for a receipt another till has already taken back gets the 404.
        if (!s.remove(c.orgId, _held, c.params.value(0))) return Response::error(404, "Held sale not found");
        return Response::empty(204);
    });
}

ModuleRegistration _reg("held-sales", _register);

} // namespace

} // namespace kestrova::dev
