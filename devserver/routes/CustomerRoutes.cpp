// Customers: the list with search, one customer, creation and changes. A creation that carries
// the till's "clientId" is recorded once: another delivery of it answers the customer already made.
// One customer is the full record, with the loyalty account that list rows leave out.
#include "DevServer.h"
#include "routes/StoreRoutes.h"

namespace kestrova::dev {

namespace {

const QString _customers = QStringLiteral("customers");

QString _digits(const QString& s) {
    QString out;
    for (const QChar ch : s)
        if (ch.isDigit()) out += ch;
    return out;
}

// The record of one customer: the stored row with its points as the loyalty account.
QJsonObject _full(QJsonObject row) {
    if (!row.contains("loyaltyAccount"))
        row.insert("loyaltyAccount", QJsonObject{{"balance", row.value("points").toDouble()}});
    if (!row.contains("personalDiscount")) row.insert("personalDiscount", 0);
    return row;
}

void _register(DevServer& s) {
    s.route("GET", "/customers", [](DevServer& s, const Request& r, const Context& c) {
        const QString search = r.query.value("search").trimmed();
        if (search.isEmpty()) return paged(r, s.collection(c.orgId, _customers));
        const QString digits = _digits(search);
        QJsonArray rows;
        for (const QJsonValue& v : s.collection(c.orgId, _customers)) {
            const QJsonObject row = v.toObject();
            const bool byName = row.value("name").toString().contains(search, Qt::CaseInsensitive);
            const bool byPhone = !digits.isEmpty() && _digits(row.value("phone").toString()).contains(digits);
            if (byName || byPhone) rows.append(row);
        }
        // A search without a page answers at most "limit" rows, as the pickers ask.
        if (!r.query.contains("page") && r.query.contains("limit")) {
            const int limit = r.query.value("limit").toInt();
            while (limit > 0 && rows.size() > limit)
                rows.removeLast();
        }
        return paged(r, rows);
    });

    s.route("GET", "/customers/:id", [](DevServer& s, const Request&, const Context& c) {
        const auto row = s.get(c.orgId, _customers, c.params.value(0));
        if (!row) return Response::error(404, "Customer not found");
        return Response::json(_full(*row));
    });

    // A change: the keys sent replace the stored ones, a null clears one. A customer keeps a name
    // or a phone, and no two customers of a shop share a phone.
    s.route("PATCH", "/customers/:id", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _customers, c.params.value(0));
        if (!row) return Response::error(404, "Customer not found");
        if (!r.json().isObject()) return Response::error(400, "Body must be an object");
        const QJsonObject body = r.object();
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.key() == "id" || it.key() == "clientId" || it.key() == "createdAt") continue;
            if (it.value().isNull()) row->remove(it.key());
            else if (it.value().isString()) row->insert(it.key(), it.value().toString().trimmed());
            else row->insert(it.key(), it.value());
        }
        for (const char* k : {"name", "phone"})
            if (row->value(k).toString().isEmpty()) row->remove(k);
        if (!row->contains("name") && !row->contains("phone"))
            return Response::error(422, "A customer needs a name or a phone");
        const QString phone = _digits(row->value("phone").toString());
        if (!phone.isEmpty()) {
            for (const QJsonValue& v : s.collection(c.orgId, _customers)) {
                const QJsonObject other = v.toObject();
                if (other.value("id") != row->value("id") && _digits(other.value("phone").toString()) == phone)
                    return Response::error(409, "Customer with this phone already exists");
            }
        }
        row->insert("updatedAt", nowIso());
        s.put(c.orgId, _customers, *row);
        return Response::json(_full(*row));
    });

    s.route("POST", "/customers", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString clientId = body.value("clientId").toString();
        if (!clientId.isEmpty()) {
            for (const QJsonValue& v : s.collection(c.orgId, _customers))
                if (v.toObject().value("clientId").toString() == clientId)
                    return Response::json(v.toObject());
        }
        // A customer may be known by its phone alone.
        const QString name = body.value("name").toString().trimmed();
        const QString phone = body.value("phone").toString().trimmed();
        if (name.isEmpty() && phone.isEmpty()) return Response::error(422, "A customer needs a name or a phone");
        QJsonObject row = body;
        row.remove("id");
        if (name.isEmpty()) row.remove("name");
        else row.insert("name", name);
        row.insert("id", s.nextId("cu"));
        row.insert("createdAt", nowIso());
        for (const char* k : {"totalSpent", "visits", "points"})
            if (!row.contains(k)) row.insert(k, 0);
        if (!row.contains("tags")) row.insert("tags", QJsonArray());
        return Response::json(s.insert(c.orgId, _customers, row), 201);
    });
}

ModuleRegistration _reg("customers", _register);

} // namespace

} // namespace kestrova::dev
