// The figures the till reads besides the catalog: quantities reserved by open customer orders and
// which variants can no longer be sold. The stems tied up in ready bouquets are served with the
// ready bouquets (BouquetRoutes.cpp), the loyalty programme with the other shop reads.
#include "DevServer.h"
#include "routes/StoreRoutes.h"

#include <QSet>

namespace kestrova::dev {

namespace {

double _num(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? d : 0;
}

void _add(QJsonObject& map, const QString& key, double amount) {
    if (key.isEmpty() || amount == 0) return;
    map.insert(key, map.value(key).toDouble() + amount);
}

void _register(DevServer& s) {
    // Variant id -> quantity reserved at the location. Reservations of orders that are done or
    // cancelled no longer hold anything.
    s.route("GET", "/inventory/reserved", [](DevServer& s, const Request& r, const Context& c) {
        const QString locationId = r.query.value("locationId");
        if (locationId.isEmpty()) return Response::error(422, "locationId is required");
        QJsonObject out;
        for (const QJsonValue& v : s.collection(c.orgId, "reservations")) {
            const QJsonObject row = v.toObject();
            const QString status = row.value("status").toString();
            if (status == "done" || status == "cancelled") continue;
            if (idText(row.value("locationId")) != locationId) continue;
            _add(out, idText(row.value("variantId")), _num(row.value("quantity")));
        }
        return Response::json(out);
    });

    // The asked variants that cannot be sold any more: unknown (deleted) or switched off, alone
    // or with their product.
    s.route("POST", "/products/validate-variants", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonValue ids = r.object().value("variantIds");
        if (!ids.isArray()) return Response::error(422, "variantIds must be a list");
        QJsonArray dead;
        QSet<QString> seen;
        for (const QJsonValue& v : ids.toArray()) {
            const QString id = idText(v);
            if (id.isEmpty() || seen.contains(id)) continue;
            seen.insert(id);
            const auto ref = findVariant(s, c.orgId, id);
            const bool alive = ref && productAt(s, c.orgId, *ref).value("isActive").toBool(true) &&
                               variantAt(s, c.orgId, *ref).value("isActive").toBool(true);
            if (!alive) dead.append(id);
        }
        return Response::json(QJsonObject{{"dead", dead}});
    });
}

ModuleRegistration _reg("tilldata", _register);

} // namespace

} // namespace kestrova::dev
