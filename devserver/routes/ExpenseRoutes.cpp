// Expenses and income: money entries of the shop besides its sales, each of a type ("expense" or
// "income"), a day ("date", year-month-day), a category, an amount of at least 1, notes, a
// location and, when the money went through a cash shift, that shift. Lists come newest day first
// (a later entry first within a day), filtered by type, location, an inclusive day range and an
// exact category, paged like every list; the summary adds up a location's entries from a day to
// today; the categories of a type are the distinct ones its entries use.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/ExpensesDemo.h"
#include "routes/StoreRoutes.h"

#include <QCoreApplication>
#include <QDate>
#include <QSet>

#include <algorithm>

namespace kestrova::dev {

namespace {

const QString _expenses = QStringLiteral("expenses");

// The match is exact: "Income" or an absent type, which reads as empty text, is not known.
bool _expKnownType(const QString& type) {
    return type == "expense" || type == "income";
}

// The entry's day as year-month-day text (an instant's date part); empty without one.
QString _expDay(const QJsonObject& row) {
    // An instant such as "2024-05-03T09:30:00" gives "2024-05-03". Days in this form order as
    // plain text the way they do on the calendar, so the sort and the range filters compare
    // strings without parsing dates.
    return row.value("date").toString().left(10);
}

// The demo shop's entries live only in the development server's own process.
void _expEnsureDemo(DevServer& s, const QString& orgId) {
    // Every handler here calls this before it touches the entries. Repeated calls are harmless,
    // since useDemoExpenses returns early once its marker is set.
    if (inDemoProcess()) useDemoExpenses(s, orgId, QDate::currentDate());
}

// Gives the id and name embedded in an entry, or null for an empty or unknown id. The name is
// taken when the entry is written; the read routes return what was stored and do not look the
// location up again.
QJsonValue _expLocation(DevServer& s, const QString& orgId, const QJsonValue& locationId) {
    const QString id = idText(locationId);
    if (id.isEmpty()) return QJsonValue::Null;
    const auto location = s.get(orgId, "locations", id);
    if (!location) return QJsonValue::Null;
    return QJsonObject{{"id", id}, {"name", location->value("name")}};
}

// The entries of the caller's shop, newest day first and a later entry first within a day.
QList<QJsonObject> _expSorted(DevServer& s, const QString& orgId) {
    QList<QJsonObject> rows;
    const QJsonArray& all = s.collection(orgId, _expenses);
    // Walking backwards puts later entries first, and the stable sort below keeps that order among
    // equal days. Entries A (3 May), B (5 May), C (3 May) become C, B, A and then B, C, A. An
    // unstable sort could swap A and C. Entries without a day compare lowest and end up last.
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        rows.append(all.at(i).toObject());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QJsonObject& a, const QJsonObject& b) { return _expDay(a) > _expDay(b); });
    return rows;
}

// Only a query without locationId lets every entry through. A locationId that is present but empty
// still filters, passing just the entries whose own id reads as empty text.
bool _expAtLocation(const QJsonObject& row, const Request& r) {
    return !r.query.contains("locationId") || idText(row.value("locationId")) == r.query.value("locationId");
}

// The refusal of a body's amount, category, type or date; none when they are fine. `creating`:
// every field must be there.
std::optional<Response> _expRefusal(const QJsonObject& body, bool creating) {
    // On creation an absent amount is checked too: it reads as undefined, which is not a number,
    // and is refused. A change skips the fields its body leaves out.
    if (creating || body.contains("amount")) {
        const QJsonValue amount = body.value("amount");
        // Only a JSON number passes: the text "5" is refused, as is 0.5, while 1 is accepted.
        if (!amount.isDouble() || amount.toDouble() < 1)
            return Response::error(422, "amount must be a number of at least 1");
    }
    if (creating || body.contains("category")) {
        if (!body.value("category").isString() || body.value("category").toString().trimmed().isEmpty())
            return Response::error(422, "category is required");
    }
    // A change needs no such check, because the PATCH route never copies the type.
    if (creating && !_expKnownType(body.value("type").toString()))
        return Response::error(422, "type must be \"expense\" or \"income\"");
    // The date is optional even on creation, where today stands in for it. When present it must be
    // a real day: "2024-02-30" and null are both refused, while a full instant passes on its first
    // ten characters.
    if (body.contains("date")) {
        const QString date = body.value("date").toString();
        if (!QDate::fromString(date.left(10), Qt::ISODate).isValid())
            return Response::error(422, "date must be a day as year-month-day");
    }
    if (body.contains("notes") && !body.value("notes").isNull() && !body.value("notes").isString())
        return Response::error(422, "notes must be a text or null");
    return std::nullopt;
}

void _register(DevServer& s) {
    s.route("GET", "/expenses/summary", [](DevServer& s, const Request& r, const Context& c) {
        _expEnsureDemo(s, c.orgId);
        const QString from = r.query.value("from").left(10);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Whatever is not "income" is added to the expenses.
        double expenses = 0;
        double income = 0;
        for (const QJsonValue& v : s.collection(c.orgId, _expenses)) {
            const QJsonObject row = v.toObject();
            const QString day = _expDay(row);
            // Both ends count. With from 2024-05-03 and today 2024-05-10, entries of the 3rd and
            // the 10th are added and one of the 11th is not. An empty from leaves the start open,
            // and entries without a day are skipped.
            if (!_expAtLocation(row, r) || day.isEmpty() || (!from.isEmpty() && day < from) || day > today)
                continue;
            (row.value("type").toString() == "income" ? income : expenses) += row.value("amount").toDouble();
        }
        return Response::json(
            QJsonObject{{"expenses", expenses}, {"income", income}, {"netProfit", income - expenses}});
    });

    s.route("GET", "/expenses/categories", [](DevServer& s, const Request& r, const Context& c) {
        _expEnsureDemo(s, c.orgId);
        const QString type = r.query.value("type");
        QJsonArray out;
        QSet<QString> seen;
        // Going through the sorted entries lists the categories by latest use, each at the place
        // of its newest entry.
        for (const QJsonObject& row : _expSorted(s, c.orgId)) {
            if (!type.isEmpty() && row.value("type").toString() != type) continue;
            const QString category = row.value("category").toString();
            if (category.isEmpty() || seen.contains(category)) continue;
            seen.insert(category);
            out.append(category);
        }
        return Response::json(out);
    });

    s.route("GET", "/expenses", [](DevServer& s, const Request& r, const Context& c) {
        _expEnsureDemo(s, c.orgId);
        const QString from = r.query.value("from").left(10);
        const QString to = r.query.value("to").left(10);
        QJsonArray rows;
        for (const QJsonObject& row : _expSorted(s, c.orgId)) {
            const QString day = _expDay(row);
            // Unlike in the categories route, an empty type that is present in the query still
            // filters here.
            if (r.query.contains("type") && row.value("type").toString() != r.query.value("type")) continue;
            if (!_expAtLocation(row, r)) continue;
            // An entry without a day has empty text, which is below any from, so a lower bound
            // drops it while an upper bound alone keeps it.
            if (!from.isEmpty() && day < from) continue;
            if (!to.isEmpty() && day > to) continue;
            if (r.query.contains("category") && row.value("category").toString() != r.query.value("category"))
                continue;
            rows.append(row);
        }
        return paged(r, rows);
    });

    s.route("GET", "/expenses/:id", [](DevServer& s, const Request&, const Context& c) {
        _expEnsureDemo(s, c.orgId);
        const auto row = s.get(c.orgId, _expenses, c.params.value(0));
        return row ? Response::json(*row) : Response::error(404, "Expense not found");
    });

    s.route("POST", "/expenses", [](DevServer& s, const Request& r, const Context& c) {
        _expEnsureDemo(s, c.orgId);
        const QJsonObject body = r.object();
        if (const auto refusal = _expRefusal(body, true)) return *refusal;
        const QJsonValue locationId = body.value("locationId");
        const QString notes = body.value("notes").toString().trimmed();
        // The entry is built field by field, so other keys of the body are not stored. Notes of
        // blanks alone become null.
        const QJsonObject row = s.insert(
            c.orgId, _expenses,
            QJsonObject{
                {"id", s.nextId("exp")},
                {"type", body.value("type")},
                {"date", body.contains("date") ? body.value("date").toString().left(10)
                                               : QDate::currentDate().toString(Qt::ISODate)},
                {"category", body.value("category").toString().trimmed()},
                {"amount", body.value("amount").toDouble()},
                {"notes", notes.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(notes)},
                {"locationId", idText(locationId).isEmpty() ? QJsonValue(QJsonValue::Null) : locationId},
                {"location", _expLocation(s, c.orgId, locationId)},
                {"shiftId", QJsonValue::Null},
                {"createdAt", nowIso()}});
        return Response::json(row, 201);
    });

    s.route("PATCH", "/expenses/:id", [](DevServer& s, const Request& r, const Context& c) {
        _expEnsureDemo(s, c.orgId);
        auto row = s.get(c.orgId, _expenses, c.params.value(0));
        if (!row) return Response::error(404, "Expense not found");
        const QJsonObject body = r.object();
        // The refusal comes before the first change to row, so a bad field leaves the whole entry
        // as it was.
        if (const auto refusal = _expRefusal(body, false)) return *refusal;
        // The type of an entry stays what it was made with.
        for (const char* key : {"category", "amount", "date", "notes"})
            if (body.contains(key)) row->insert(key, body.value(key));
        // The loop above stored the category and date as sent; these two lines replace them with
        // the trimmed text and the bare day, the same forms the POST route stores.
        if (body.contains("category")) row->insert("category", body.value("category").toString().trimmed());
        if (body.contains("date")) row->insert("date", body.value("date").toString().left(10));
        // The id and the embedded location are set together so that they stay in step; an empty id
        // clears both.
        if (body.contains("locationId")) {
            const QJsonValue locationId = body.value("locationId");
            row->insert("locationId",
                        idText(locationId).isEmpty() ? QJsonValue(QJsonValue::Null) : locationId);
            row->insert("location", _expLocation(s, c.orgId, locationId));
        }
        s.put(c.orgId, _expenses, *row);
        return Response::json(*row);
    });

    s.route("DELETE", "/expenses/:id", [](DevServer& s, const Request&, const Context& c) {
        _expEnsureDemo(s, c.orgId);
        if (!s.remove(c.orgId, _expenses, c.params.value(0)))
            return Response::error(404, "Expense not found");
        return Response::json(QJsonObject{{"ok", true}});
    });
}

ModuleRegistration _reg("expenses", _register);

} // namespace

// Turns each template of "demo-expenses" into a dated entry, then rebuilds the collection with
// these first and the existing entries after them. As _expSorted puts later positions first, the
// shop's own entries precede demo ones of the same day.
void useDemoExpenses(DevServer& s, const QString& orgId, const QDate& today) {
    QJsonArray& marker = s.collection(orgId, "_demo-expenses-used");
    if (!marker.isEmpty()) return;
    marker.append(true);
    QJsonArray made;
    for (const QJsonValue& v : s.collection(orgId, "demo-expenses")) {
        QJsonObject row = v.toObject();
        // Counting back from the 1st keeps the month step exact, also across a year: from 15
        // January 2025, one month back is 1 December 2024.
        const QDate month = QDate(today.year(), today.month(), 1).addMonths(-row.value("monthsBack").toInt());
        QDate day = month.addDays(qMax(1, row.value("day").toInt(1)) - 1);
        // Never after today, never past the month's end.
        if (day > today) day = today;
        // A day too large for its month runs into the next one: day 31 of February 2025 lands on 3
        // March and is brought back to 28 February. This also holds when the line above has
        // already cut it to today, say 2 March, since the month still differs.
        if (day.month() != month.month()) day = month.addMonths(1).addDays(-1);
        row.remove("monthsBack");
        row.remove("day");
        row.insert("date", day.toString(Qt::ISODate));
        made.append(row);
    }
    QJsonArray& rows = s.collection(orgId, _expenses);
    for (const QJsonValue& v : rows)
        made.append(v);
    rows = made;
}

} // namespace kestrova::dev
