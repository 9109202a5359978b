// Customers: the list with search, one customer, and creation. A creation that carries the
// till's "clientId" is recorded once: another delivery of it answers the customer already made.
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
        return row ? Response::json(*row) : Response::error(404, "Customer not found");
    });

    s.route("POST", "/customers", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString clientId = body.value("clientId").toString();
        if (!clientId.isEmpty()) {
            for (const QJsonValue& v : s.collection(c.orgId, _customers))
                if (v.toObject().value("clientId").toString() == clientId)
                    return Response::json(v.toObject());
        }
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty()) return Response::error(422, "name must not be empty");
        QJsonObject row = body;
        row.remove("id");
        row.insert("name", name);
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
