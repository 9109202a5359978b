// Stock as the stock screens read and change it: rows per variant and location built from the
// variants' "inventory" entries that the product routes keep, the location's summary, adjustments
// and threshold changes, the movement history with its write-off correction, and transfers between
// locations. Every change of a quantity is recorded as a movement with the quantity before and
// after it.
#include "DevServer.h"
#include "routes/AnalyticsDemo.h"
#include "routes/Common.h"
#include "routes/StoreRoutes.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrova::dev {

namespace {

const QString _movements = QStringLiteral("stock_movements");

double _stockNum(const QJsonValue& v) {
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// The id of the stock row of a variant at a location: stable, so that a threshold change finds it.
QString _stockRowId(const QString& variantId, const QString& locationId) {
    return QStringLiteral("inv-") + variantId + QStringLiteral("-") + locationId;
}

QJsonObject _stockLocation(DevServer& s, const QString& orgId, const QString& id) {
    if (id.isEmpty()) return {};
    const auto row = s.get(orgId, "locations", id);
    return row ? *row : QJsonObject();
}

// Thresholds the demo data sets before anyone changed them here: {"variantId", "locationId",
// "lowStockThreshold"} rows. A threshold saved on the entry itself wins.
double _demoThreshold(DevServer& s, const QString& orgId, const QString& variantId, const QString& locationId) {
    for (const QJsonValue& v : s.collection(orgId, "stock_thresholds")) {
        const QJsonObject t = v.toObject();
        if (idText(t.value("variantId")) == variantId && idText(t.value("locationId")) == locationId)
            return _stockNum(t.value("lowStockThreshold"));
    }
    return 0;
}

double _reservedAt(DevServer& s, const QString& orgId, const QString& variantId, const QString& locationId) {
    double held = 0;
    for (const QJsonValue& v : s.collection(orgId, "reservations")) {
        const QJsonObject r = v.toObject();
        const QString status = r.value("status").toString();
        if (status == "done" || status == "cancelled") continue;
        if (idText(r.value("variantId")) == variantId && idText(r.value("locationId")) == locationId)
            held += _stockNum(r.value("quantity"));
    }
    return held;
}

// The stock variant object of rows and movements.
QJsonObject _stockVariant(const QJsonObject& product, const QJsonObject& variant) {
    return {{"id", variant.value("id")},
            {"name", variant.value("name")},
            {"sku", variant.value("sku")},
            {"barcode", variant.value("barcode")},
            {"product", QJsonObject{{"id", product.value("id")},
                                    {"name", product.value("name")},
                                    {"imageUrl", product.value("imageUrl")}}}};
}

struct StockEntry {
    QJsonObject product, variant, entry;
};

// Every inventory entry of the shop's stocked variants, in catalog order.
QList<StockEntry> _stockEntries(DevServer& s, const QString& orgId) {
    QList<StockEntry> out;
    for (const QJsonValue& pv : s.collection(orgId, "products")) {
        const QJsonObject p = pv.toObject();
        if (p.value("isService").toBool() || p.value("productType").toString() == "service") continue;
        for (const QJsonValue& vv : p.value("variants").toArray()) {
            const QJsonObject v = vv.toObject();
            if (v.value("isActive") == QJsonValue(false)) continue;
            for (const QJsonValue& e : v.value("inventory").toArray()) out.append({p, v, e.toObject()});
        }
    }
    return out;
}

QJsonObject _stockRow(DevServer& s, const QString& orgId, const StockEntry& e) {
    const QString variantId = idText(e.variant.value("id"));
    const QString locationId = idText(e.entry.value("locationId"));
    const double threshold = e.entry.contains("lowStockThreshold") ? _stockNum(e.entry.value("lowStockThreshold"))
                                                                   : _demoThreshold(s, orgId, variantId, locationId);
    return {{"id", _stockRowId(variantId, locationId)},
            {"variantId", variantId},
            {"locationId", locationId},
            {"quantity", _stockNum(e.entry.value("quantity"))},
            {"reserved", _reservedAt(s, orgId, variantId, locationId)},
            {"lowStockThreshold", threshold},
            {"variant", _stockVariant(e.product, e.variant)}};
}

// Sets keys of the inventory entry of a variant at a location; false when the variant is unknown.
bool _setEntry(DevServer& s, const QString& orgId, const QString& variantId, const QString& locationId,
               const QJsonObject& values) {
    const auto ref = findVariant(s, orgId, variantId);
    if (!ref) return false;
    QJsonArray& products = s.collection(orgId, "products");
    QJsonObject product = products.at(ref->product).toObject();
    QJsonArray variants = product.value("variants").toArray();
    QJsonObject variant = variants.at(ref->variant).toObject();
    QJsonArray inventory = variant.value("inventory").toArray();
    qsizetype at = -1;
    for (qsizetype i = 0; i < inventory.size(); ++i)
        if (idText(inventory.at(i).toObject().value("locationId")) == locationId) at = i;
    QJsonObject entry = at >= 0 ? inventory.at(at).toObject() : QJsonObject{{"locationId", locationId}, {"quantity", 0}};
    for (auto it = values.begin(); it != values.end(); ++it) entry.insert(it.key(), it.value());
    if (at >= 0) inventory.replace(at, entry);
    else inventory.append(entry);
    variant.insert("inventory", inventory);
    variants.replace(ref->variant, variant);
    product.insert("variants", variants);
    products.replace(ref->product, product);
    return true;
}

QJsonObject _userOf(DevServer& s, const Context& c) {
    const QJsonObject u = publicUser(s, c.userId, c.orgId);
    return {{"id", u.value("id")}, {"name", u.value("name")}};
}

// Changes the stock of a variant at a location to `after` and records the movement.
QJsonObject _move(DevServer& s, const Context& c, const QString& variantId, const QString& locationId,
                  const QString& type, double after, const QJsonValue& notes) {
    const double before = stockOf(s, c.orgId, variantId, locationId);
    addStock(s, c.orgId, variantId, locationId, after - before);
    QJsonObject m{{"id", s.nextId("mv")},          {"variantId", variantId}, {"locationId", locationId},
                  {"type", type},                  {"quantity", after - before},
                  {"quantityBefore", before},      {"quantityAfter", after},
                  {"createdAt", nowIso()},         {"notes", notes.isString() ? notes : QJsonValue(QJsonValue::Null)},
                  {"user", _userOf(s, c)}};
    s.collection(c.orgId, _movements).append(m);
    return m;
}

// A movement as the list shows it: its variant and location named.
QJsonObject _shownMovement(DevServer& s, const QString& orgId, QJsonObject m) {
    if (!m.value("variant").isObject()) {
        if (const auto ref = findVariant(s, orgId, idText(m.value("variantId"))))
            m.insert("variant", _stockVariant(productAt(s, orgId, *ref), variantAt(s, orgId, *ref)));
    }
    if (!m.value("location").isObject()) {
        const QJsonObject l = _stockLocation(s, orgId, idText(m.value("locationId")));
        if (!l.isEmpty()) m.insert("location", QJsonObject{{"id", l.value("id")}, {"name", l.value("name")}});
    }
    return m;
}

bool _wholeAtLeastZero(const QJsonValue& v) {
    return v.isDouble() && v.toDouble() >= 0 && std::floor(v.toDouble()) == v.toDouble();
}

void _register(DevServer& s) {
    // Rows of a location (or of every location), searched by name, variant, SKU and barcode,
    // sorted by name; "lowStock" keeps those at or below their threshold, or with nothing left
    // when they have none.
    s.route("GET", "/inventory", [](DevServer& s, const Request& r, const Context& c) {
        const QString location = r.query.value("locationId");
        const QString needle = r.query.value("search").trimmed().toLower();
        const bool low = r.query.value("lowStock") == "true";
        QList<QJsonObject> rows;
        for (const StockEntry& e : _stockEntries(s, c.orgId)) {
            if (!location.isEmpty() && idText(e.entry.value("locationId")) != location) continue;
            const QJsonObject row = _stockRow(s, c.orgId, e);
            const QJsonObject v = row.value("variant").toObject();
            const QString hay = QStringList{v.value("product").toObject().value("name").toString(),
                                            v.value("name").toString(), v.value("sku").toString(),
                                            v.value("barcode").toString()}
                                    .join(' ')
                                    .toLower();
            if (!needle.isEmpty() && !hay.contains(needle)) continue;
            const double q = row.value("quantity").toDouble();
            const double t = row.value("lowStockThreshold").toDouble();
            if (low && !(t > 0 ? q <= t : q <= 0)) continue;
            rows.append(row);
        }
        auto title = [](const QJsonObject& row) {
            const QJsonObject v = row.value("variant").toObject();
            return (v.value("product").toObject().value("name").toString() + ' ' + v.value("name").toString()).toLower();
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const QJsonObject& a, const QJsonObject& b) { return title(a) < title(b); });
        QJsonArray out;
        for (const QJsonObject& row : rows) out.append(row);
        return paged(r, out);
    });

    // The pieces in stock at a location and their value at selling prices.
    s.route("GET", "/inventory/summary", [](DevServer& s, const Request& r, const Context& c) {
        const QString location = r.query.value("locationId");
        double units = 0;
        double retail = 0;
        for (const StockEntry& e : _stockEntries(s, c.orgId)) {
            if (!location.isEmpty() && idText(e.entry.value("locationId")) != location) continue;
            const double q = _stockNum(e.entry.value("quantity"));
            if (q <= 0) continue;
            units += q;
            retail += q * _stockNum(e.variant.value("price"));
        }
        return Response::json(QJsonObject{{"totalUnits", units}, {"totalValueRetail", retail}});
    });

    // A batch of adjustments: "add" a signed quantity (a negative one is a write-off) or "set" the
    // quantity on hand. The whole batch is checked before anything changes.
    s.route("PATCH", "/inventory", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonArray items = r.object().value("items").toArray();
        if (items.isEmpty()) return Response::error(400, "items are required");
        for (const QJsonValue& v : items) {
            const QJsonObject it = v.toObject();
            const QString mode = it.value("mode").toString();
            if (!findVariant(s, c.orgId, idText(it.value("variantId")))) return Response::error(404, "Variant not found");
            if (_stockLocation(s, c.orgId, idText(it.value("locationId"))).isEmpty())
                return Response::error(422, "Unknown location");
            if (!it.value("quantity").isDouble() || (mode != "add" && mode != "set"))
                return Response::error(400, "quantity and mode are required");
            if (mode == "set" && it.value("quantity").toDouble() < 0) return Response::error(422, "Quantity below zero");
        }
        QJsonArray made;
        for (const QJsonValue& v : items) {
            const QJsonObject it = v.toObject();
            const QString variantId = idText(it.value("variantId"));
            const QString locationId = idText(it.value("locationId"));
            const double q = it.value("quantity").toDouble();
            const double before = stockOf(s, c.orgId, variantId, locationId);
            const bool set = it.value("mode").toString() == "set";
            const QString type = !set && q < 0 ? QStringLiteral("write_off") : QStringLiteral("adjustment");
            made.append(_move(s, c, variantId, locationId, type, set ? q : before + q, it.value("notes")));
        }
        return Response::json(QJsonObject{{"data", made}});
    });

    // The low-stock threshold of one row: a whole number of 0 or more (0: none).
    s.route("PATCH", "/inventory/:id", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonValue t = r.object().value("lowStockThreshold");
        if (!_wholeAtLeastZero(t)) return Response::error(422, "lowStockThreshold must be a whole number of 0 or more");
        for (const StockEntry& e : _stockEntries(s, c.orgId)) {
            const QString variantId = idText(e.variant.value("id"));
            const QString locationId = idText(e.entry.value("locationId"));
            if (_stockRowId(variantId, locationId) != c.params.value(0)) continue;
            _setEntry(s, c.orgId, variantId, locationId, {{"lowStockThreshold", t.toDouble()}});
            for (const StockEntry& now : _stockEntries(s, c.orgId))
                if (idText(now.variant.value("id")) == variantId && idText(now.entry.value("locationId")) == locationId)
                    return Response::json(_stockRow(s, c.orgId, now));
        }
        return Response::error(404, "Stock row not found");
    });

    // Movements, newest first, filtered by variant, location, type and "from" (an ISO-8601
    // instant: made then or later); paged by "page" and "limit", or at most "limit" without a
    // page. A read from an instant on also lists the demo shop's generated sales of that time
    // as sale movements (the whole generated history is too long for the unbounded lists).
    s.route("GET", "/inventory/movements", [](DevServer& s, const Request& r, const Context& c) {
        std::optional<qint64> from;
        if (r.query.contains("from")) {
            const QDateTime at = QDateTime::fromString(r.query.value("from"), Qt::ISODateWithMs);
            if (!at.isValid()) return Response::error(400, "from must be an ISO-8601 date and time");
            from = at.toMSecsSinceEpoch();
        }
        const auto madeFrom = [&from](const QJsonObject& m) {
            if (!from) return true;
            const QDateTime at = QDateTime::fromString(m.value("createdAt").toString(), Qt::ISODateWithMs);
            return at.isValid() && at.toMSecsSinceEpoch() >= *from;
        };
        QList<QJsonObject> rows;
        for (const QJsonValue& v : s.collection(c.orgId, _movements)) {
            const QJsonObject m = v.toObject();
            bool keep = madeFrom(m);
            for (const char* f : {"variantId", "locationId", "type"}) {
                const QString want = r.query.value(QLatin1String(f));
                if (!want.isEmpty() && m.value(QLatin1String(f)).toVariant().toString() != want) keep = false;
            }
            if (keep) rows.append(_shownMovement(s, c.orgId, m));
        }
        const QString type = r.query.value("type");
        if (from && (type.isEmpty() || type == "sale")) {
            const auto demo = analytics::demoOf(s, c.orgId);
            for (const QJsonObject& m : analytics::generatedSaleMovements(*demo, *from, r.query.value("variantId"),
                                                                          r.query.value("locationId")))
                rows.append(_shownMovement(s, c.orgId, m));
        }
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value("createdAt").toString() > b.value("createdAt").toString();
        });
        QJsonArray out;
        for (const QJsonObject& m : rows) out.append(m);
        if (r.query.contains("page")) return paged(r, out);
        bool ok = false;
        const int limit = r.query.value("limit").toInt(&ok);
        while (ok && limit >= 0 && out.size() > limit) out.removeLast();
        return Response::json(QJsonObject{{"data", out}, {"total", int(rows.size())}});
    });

    // Corrects what a write-off took: the difference goes back into stock (or out of it), and the
    // movement then shows the corrected quantity; 0 gives everything back.
    s.route("PATCH", "/inventory/movements/:id/writeoff", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonValue q = r.object().value("quantity");
        if (!_wholeAtLeastZero(q)) return Response::error(422, "quantity must be a whole number of 0 or more");
        QJsonArray& rows = s.collection(c.orgId, _movements);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject m = rows.at(i).toObject();
            if (idText(m.value("id")) != c.params.value(0)) continue;
            if (m.value("type").toString() != "write_off") return Response::error(422, "Not a write-off");
            const double took = std::abs(_stockNum(m.value("quantity")));
            const double wanted = q.toDouble();
            addStock(s, c.orgId, idText(m.value("variantId")), idText(m.value("locationId")), took - wanted);
            m.insert("quantity", -wanted);
            m.insert("quantityAfter", _stockNum(m.value("quantityBefore")) - wanted);
            rows.replace(i, m);
            return Response::json(_shownMovement(s, c.orgId, m));
        }
        return Response::error(404, "Movement not found");
    });

    // Goods from one location to another in one go: refused whole when a location is unknown or
    // the source holds less than a line asks.
    s.route("POST", "/inventory/transfer", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString from = idText(body.value("fromLocationId"));
        const QString to = idText(body.value("toLocationId"));
        if (_stockLocation(s, c.orgId, from).isEmpty() || _stockLocation(s, c.orgId, to).isEmpty())
            return Response::error(422, "Unknown location");
        if (from == to) return Response::error(422, "Source and destination are the same");
        const QJsonArray items = body.value("items").toArray();
        if (items.isEmpty()) return Response::error(422, "items are required");
        for (const QJsonValue& v : items) {
            const QJsonObject it = v.toObject();
            const QString variantId = idText(it.value("variantId"));
            const double q = it.value("quantity").toDouble();
            if (!findVariant(s, c.orgId, variantId)) return Response::error(404, "Variant not found");
            if (!(q > 0)) return Response::error(422, "quantity must be above 0");
            if (stockOf(s, c.orgId, variantId, from) < q) return Response::error(422, "Not enough stock to transfer");
        }
        for (const QJsonValue& v : items) {
            const QJsonObject it = v.toObject();
            const QString variantId = idText(it.value("variantId"));
            const double q = it.value("quantity").toDouble();
            _move(s, c, variantId, from, "transfer_out", stockOf(s, c.orgId, variantId, from) - q, body.value("notes"));
            _move(s, c, variantId, to, "transfer_in", stockOf(s, c.orgId, variantId, to) + q, body.value("notes"));
        }
        return Response::json(QJsonObject{{"ok", true}}, 201);
    });
}

ModuleRegistration _reg("stock", _register);

} // namespace

} // namespace kestrova::dev
