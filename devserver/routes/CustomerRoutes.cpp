// Customers: the list with search, one customer, creation and changes, the events kept inside a
// customer, the shop's tags and customer sources. A creation that carries the till's "clientId" is
// recorded once: another delivery of it answers the customer already made. One customer is the
// full record, with the loyalty account that list rows leave out. No two customers of a shop share
// a phone (by its digits) or an e-mail (in any letter case); the refusal is in English whatever
// the caller's language, as the service's is.
#include "DevServer.h"
#include "routes/StoreRoutes.h"

namespace kestrova::dev {

namespace {

const QString _customers = QStringLiteral("customers");
const QString _tags = QStringLiteral("tags");

// The colours a tag may take.
const QStringList _tagPalette{"#6B7280", "#EF4444", "#F97316", "#F59E0B", "#EAB308", "#84CC16", "#22C55E", "#14B8A6",
                              "#06B6D4", "#3B82F6", "#6366F1", "#8B5CF6", "#A855F7", "#EC4899", "#F43F5E"};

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

// The refusal of a record whose phone or e-mail another customer of the shop has already.
std::optional<Response> _duplicate(DevServer& s, const QString& orgId, const QJsonObject& row) {
    const QString phone = _digits(row.value("phone").toString());
    const QString email = row.value("email").toString().trimmed();
    for (const QJsonValue& v : s.collection(orgId, _customers)) {
        const QJsonObject other = v.toObject();
        if (other.value("id") == row.value("id")) continue;
        if (!phone.isEmpty() && _digits(other.value("phone").toString()) == phone)
            return Response::error(409, "Customer with this phone already exists");
        if (!email.isEmpty() && other.value("email").toString().trimmed().compare(email, Qt::CaseInsensitive) == 0)
            return Response::error(409, "Customer with this email already exists");
    }
    return std::nullopt;
}

// "tagIds" replaces the customer's tags by the shop's tag objects of those ids, in that order.
std::optional<Response> _applyTagIds(DevServer& s, const QString& orgId, QJsonObject& row, const QJsonValue& ids) {
    row.remove("tagIds");
    if (ids.isUndefined()) return std::nullopt;
    if (!ids.isArray()) return Response::error(422, "tagIds must be a list");
    QJsonArray tags;
    for (const QJsonValue& id : ids.toArray()) {
        const auto tag = s.get(orgId, _tags, id.toString());
        if (!tag) return Response::error(422, "Tag not found");
        tags.append(*tag);
    }
    row.insert("tags", tags);
    return std::nullopt;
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
            if (it.key() == "id" || it.key() == "clientId" || it.key() == "createdAt" || it.key() == "tagIds") continue;
            if (it.value().isNull()) row->remove(it.key());
            else if (it.value().isString()) row->insert(it.key(), it.value().toString().trimmed());
            else row->insert(it.key(), it.value());
        }
        for (const char* k : {"name", "phone"})
            if (row->value(k).toString().isEmpty()) row->remove(k);
        if (!row->contains("name") && !row->contains("phone"))
            return Response::error(422, "A customer needs a name or a phone");
        if (auto refused = _applyTagIds(s, c.orgId, *row, body.value("tagIds"))) return *refused;
        if (auto refused = _duplicate(s, c.orgId, *row)) return *refused;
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
        QJsonObject row;
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.value().isNull() || it.key() == "id" || it.key() == "events") continue;
            row.insert(it.key(), it.value().isString() ? QJsonValue(it.value().toString().trimmed()) : it.value());
        }
        if (name.isEmpty()) row.remove("name");
        if (phone.isEmpty()) row.remove("phone");
        if (auto refused = _applyTagIds(s, c.orgId, row, body.value("tagIds"))) return *refused;
        if (auto refused = _duplicate(s, c.orgId, row)) return *refused;
        row.insert("id", s.nextId("cu"));
        row.insert("createdAt", nowIso());
        for (const char* k : {"totalSpent", "visits", "points"})
            if (!row.contains(k)) row.insert(k, 0);
        if (!row.contains("tags")) row.insert("tags", QJsonArray());
        return Response::json(s.insert(c.orgId, _customers, row), 201);
    });

    // An event of a customer, kept inside the customer's record with an id of its own.
    s.route("POST", "/customers/:id/events", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _customers, c.params.value(0));
        if (!row) return Response::error(404, "Customer not found");
        const QJsonObject body = r.object();
        const QString title = body.value("title").toString().trimmed();
        const QString date = body.value("date").toString();
        if (title.isEmpty() || title.size() > 120) return Response::error(422, "An event needs a title of up to 120 characters");
        if (!QDate::fromString(date.left(10), Qt::ISODate).isValid()) return Response::error(422, "An event needs a date");
        const QJsonObject event{{"id", s.nextId("ev")}, {"title", title}, {"date", date}};
        QJsonArray events = row->value("events").toArray();
        events.append(event);
        row->insert("events", events);
        s.put(c.orgId, _customers, *row);
        return Response::json(event, 201);
    });

    s.route("GET", "/tags", [](DevServer& s, const Request& r, const Context& c) {
        return paged(r, s.collection(c.orgId, _tags));
    });

    s.route("POST", "/tags", [](DevServer& s, const Request& r, const Context& c) {
        const QJsonObject body = r.object();
        const QString name = body.value("name").toString().trimmed();
        const QString color = body.value("color").toString();
        if (name.isEmpty()) return Response::error(422, "A tag needs a name");
        if (!_tagPalette.contains(color, Qt::CaseInsensitive)) return Response::error(422, "Unknown tag colour");
        return Response::json(s.insert(c.orgId, _tags, QJsonObject{{"id", s.nextId("tag")}, {"name", name}, {"color", color}}), 201);
    });

    s.route("GET", "/customer-sources", [](DevServer& s, const Request& r, const Context& c) {
        return paged(r, s.collection(c.orgId, "customer_sources"));
    });
}

ModuleRegistration _reg("customers", _register);

} // namespace

} // namespace kestrova::dev
