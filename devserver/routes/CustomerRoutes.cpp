// Customers: the list with search, one customer, creation, changes and deletion, the customer's
// sales and coming birthdays, the events kept inside a customer (mirrored into the shop's
// "customer_events", which the upcoming-events list reads) and the AI summary of the customers.
// A creation that carries the till's "clientId" is
// recorded once: another delivery of it answers the customer already made. One customer is the
// full record, with the loyalty account that list rows leave out. No two customers of a shop share
// a phone (by its digits) or an e-mail (in any letter case); the refusal is in English whatever
// the caller's language, as the service's is.
#include "DevServer.h"
#include "routes/StoreRoutes.h"

#include <QDate>

#include <functional>

namespace kestrova::dev {

namespace {

const QString _customers = QStringLiteral("customers");
const QString _tags = QStringLiteral("tags");

QString _digits(const QString& s) {
    QString out;
    for (const QChar ch : s)
        if (ch.isDigit()) out += ch;
    return out;
}

double _num(const QJsonValue& v) {
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// The sales that name a customer, newest first.
QList<QJsonObject> _salesOf(DevServer& s, const QString& orgId, const QString& customerId) {
    QList<QJsonObject> rows;
    for (const QJsonValue& v : s.collection(orgId, "sales")) {
        const QJsonObject sale = v.toObject();
        if (idText(sale.value("customerId")) == customerId) rows << sale;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value("createdAt").toString() > b.value("createdAt").toString();
    });
    return rows;
}

// A customer as the readers get it: the till's sales count "visits", the service answers
// "visitCount"; the last visit is the newest sale naming the customer when the row has none.
QJsonObject _read(DevServer& s, const QString& orgId, QJsonObject row) {
    if (row.contains("visits") || !row.contains("visitCount")) row.insert("visitCount", _num(row.value("visits")));
    if (!row.contains("totalSpent")) row.insert("totalSpent", 0);
    if (!row.contains("lastVisitAt")) {
        const QList<QJsonObject> sales = _salesOf(s, orgId, idText(row.value("id")));
        if (!sales.isEmpty()) row.insert("lastVisitAt", sales.first().value("createdAt"));
    }
    return row;
}

QJsonArray _readAll(DevServer& s, const QString& orgId, const QJsonArray& rows) {
    QJsonArray out;
    for (const QJsonValue& v : rows)
        out.append(_read(s, orgId, v.toObject()));
    return out;
}

// Days from today (the server's clock) to the next time of year of a "yyyy-MM-dd" date; none
// when the text is not a date. A birthday on 29 February comes on 1 March in other years.
std::optional<int> _daysToNext(const QString& date) {
    const QDate d = QDate::fromString(date.left(10), Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    const QDate today = QDate::currentDate();
    const auto inYear = [&d](int year) {
        const QDate day(year, d.month(), d.day());
        return day.isValid() ? day : QDate(year, 3, 1);
    };
    QDate next = inYear(today.year());
    if (next < today) next = inYear(today.year() + 1);
    return int(today.daysTo(next));
}

// The shop's list of events that the upcoming list reads, kept in step with the customers' own.
void _mirrorEvent(DevServer& s, const QString& orgId, const QJsonObject& customer, const QJsonObject& event) {
    QJsonArray& rows = s.collection(orgId, "customer_events");
    QJsonObject row = event;
    row.insert("customerId", customer.value("id"));
    row.insert("customer",
               QJsonObject{{"id", customer.value("id")}, {"name", customer.value("name")}, {"phone", customer.value("phone")}});
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).toObject().value("id") == event.value("id")) {
            rows.replace(i, row);
            return;
        }
    rows.append(row);
}

void _unmirrorEvents(DevServer& s, const QString& orgId, const std::function<bool(const QJsonObject&)>& gone) {
    QJsonArray& rows = s.collection(orgId, "customer_events");
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        if (gone(rows.at(i).toObject())) rows.removeAt(i);
}

// The index of a customer's event by its id, -1 when it has none.
qsizetype _eventIndex(const QJsonArray& events, const QString& eventId) {
    for (qsizetype i = 0; i < events.size(); ++i)
        if (idText(events.at(i).toObject().value("id")) == eventId) return i;
    return -1;
}

std::optional<Response> _badEvent(const QJsonObject& body) {
    const QString title = body.value("title").toString().trimmed();
    if (title.isEmpty() || title.size() > 120) return Response::error(422, "An event needs a title of up to 120 characters");
    if (!QDate::fromString(body.value("date").toString().left(10), Qt::ISODate).isValid())
        return Response::error(422, "An event needs a date");
    return std::nullopt;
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
        if (search.isEmpty()) return paged(r, _readAll(s, c.orgId, s.collection(c.orgId, _customers)));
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
        return paged(r, _readAll(s, c.orgId, rows));
    });

    // Customers whose birthday comes within "days" days (30 unless asked), soonest first, each
    // with "daysUntilBirthday". Registered before "/customers/:id", which would take the path.
    s.route("GET", "/customers/birthdays", [](DevServer& s, const Request& r, const Context& c) {
        const int days = r.query.contains("days") ? r.query.value("days").toInt() : 30;
        QList<QJsonObject> rows;
        for (const QJsonValue& v : s.collection(c.orgId, _customers)) {
            QJsonObject row = v.toObject();
            const std::optional<int> until = _daysToNext(row.value("birthday").toString());
            if (!until || *until > days) continue;
            row = _read(s, c.orgId, row);
            row.insert("daysUntilBirthday", *until);
            rows << row;
        }
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value("daysUntilBirthday").toInt() < b.value("daysUntilBirthday").toInt();
        });
        QJsonArray out;
        for (const QJsonObject& row : rows)
            out.append(row);
        return Response::json(out);
    });

    s.route("GET", "/customers/:id", [](DevServer& s, const Request&, const Context& c) {
        const auto row = s.get(c.orgId, _customers, c.params.value(0));
        if (!row) return Response::error(404, "Customer not found");
        return Response::json(_full(_read(s, c.orgId, *row)));
    });

    // The sales that name the customer, newest first, by pages with "total".
    s.route("GET", "/customers/:id/sales", [](DevServer& s, const Request& r, const Context& c) {
        if (!s.get(c.orgId, _customers, c.params.value(0))) return Response::error(404, "Customer not found");
        QJsonArray rows;
        for (const QJsonObject& sale : _salesOf(s, c.orgId, c.params.value(0)))
            rows.append(sale);
        return paged(r, rows);
    });

    // A deleted customer is gone from every list and search; its sales keep their name.
    s.route("DELETE", "/customers/:id", [](DevServer& s, const Request&, const Context& c) {
        const QString id = c.params.value(0);
        if (!s.remove(c.orgId, _customers, id)) return Response::error(404, "Customer not found");
        _unmirrorEvents(s, c.orgId, [&id](const QJsonObject& e) { return idText(e.value("customerId")) == id; });
        return Response::json(QJsonObject{{"ok", true}});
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
        if (auto refused = _badEvent(body)) return *refused;
        const QJsonObject event{
            {"id", s.nextId("ev")}, {"title", body.value("title").toString().trimmed()}, {"date", body.value("date")}};
        QJsonArray events = row->value("events").toArray();
        events.append(event);
        row->insert("events", events);
        s.put(c.orgId, _customers, *row);
        _mirrorEvent(s, c.orgId, *row, event);
        return Response::json(event, 201);
    });

    s.route("PATCH", "/customers/:id/events/:eventId", [](DevServer& s, const Request& r, const Context& c) {
        auto row = s.get(c.orgId, _customers, c.params.value(0));
        if (!row) return Response::error(404, "Customer not found");
        QJsonArray events = row->value("events").toArray();
        const qsizetype i = _eventIndex(events, c.params.value(1));
        if (i < 0) return Response::error(404, "Event not found");
        const QJsonObject body = r.object();
        if (auto refused = _badEvent(body)) return *refused;
        QJsonObject event = events.at(i).toObject();
        event.insert("title", body.value("title").toString().trimmed());
        event.insert("date", body.value("date"));
        events.replace(i, event);
        row->insert("events", events);
        s.put(c.orgId, _customers, *row);
        _mirrorEvent(s, c.orgId, *row, event);
        return Response::json(event);
    });

    s.route("DELETE", "/customers/:id/events/:eventId", [](DevServer& s, const Request&, const Context& c) {
        auto row = s.get(c.orgId, _customers, c.params.value(0));
        if (!row) return Response::error(404, "Customer not found");
        QJsonArray events = row->value("events").toArray();
        const QString eventId = c.params.value(1);
        const qsizetype i = _eventIndex(events, eventId);
        if (i < 0) return Response::error(404, "Event not found");
        events.removeAt(i);
        row->insert("events", events);
        s.put(c.orgId, _customers, *row);
        _unmirrorEvents(s, c.orgId, [&eventId](const QJsonObject& e) { return idText(e.value("id")) == eventId; });
        return Response::json(QJsonObject{{"ok", true}});
    });

    // The AI summary of the shop's customers, made from the demo data: the customers new in the
    // last seven days, and those who bought at least twice but not for 60 days (most spent first).
    s.route("GET", "/ai/customer-insights", [](DevServer& s, const Request&, const Context& c) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        int fresh = 0;
        QList<QJsonObject> atRisk;
        for (const QJsonValue& v : s.collection(c.orgId, _customers)) {
            const QJsonObject row = _read(s, c.orgId, v.toObject());
            const QDateTime created = QDateTime::fromString(row.value("createdAt").toString(), Qt::ISODate);
            if (created.isValid() && created.secsTo(now) <= 7 * 86400) ++fresh;
            const QDateTime last = QDateTime::fromString(row.value("lastVisitAt").toString(), Qt::ISODate);
            if (_num(row.value("visitCount")) >= 2 && (!last.isValid() || last.daysTo(now) > 60)) atRisk << row;
        }
        std::stable_sort(atRisk.begin(), atRisk.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return _num(a.value("totalSpent")) > _num(b.value("totalSpent"));
        });
        QJsonArray risk;
        for (const QJsonObject& row : atRisk)
            risk.append(QJsonObject{{"id", row.value("id")}, {"name", row.value("name")}, {"phone", row.value("phone")},
                                    {"visitCount", row.value("visitCount")}, {"totalSpent", row.value("totalSpent")}});
        const qsizetype total = s.collection(c.orgId, _customers).size();
        const QString text =
            QStringLiteral("%1 customers in all, %2 new this week. %3 regular customers have not bought for two months: "
                           "a personal offer may bring them back.")
                .arg(total)
                .arg(fresh)
                .arg(risk.size());
        return Response::json(QJsonObject{{"insights", text}, {"newThisWeek", fresh}, {"atRisk", risk}});
    });

    // The tags and the customer sources themselves: ShopListRoutes.cpp.
}

ModuleRegistration _reg("customers", _register);

} // namespace

} // namespace kestrova::dev
