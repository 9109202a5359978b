// Cash shifts: at most one open shift per location; sales made while it is open count in it, and
// so does cash taken out of its drawer. The expected cash is the opening cash plus the cash sales,
// less the cash-outs and the supplier payments. The detail answer carries the totals under both
// of the service's names ("cashSales" and "cashSalesTotal"...) with its entry lists; the list
// answer's rows carry the figures only.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/ShiftsDemo.h"
#include "routes/StoreRoutes.h"

#include <QCoreApplication>

namespace kestrova::dev {

namespace {

// Serves the cash shift routes over one collection of rows per organisation. A shift is inserted
// as "open", and the close route turns it to "closed", after which a cash-out or a second close
// gets 409. The routes that change a shift fetch it, check its status and then the body, edit the
// row, store it with put and answer through _detail. The running figures are stored on the row
// itself, so a change to one of them needs _reckon before put, or expectedCash goes stale.
const QString _shifts = QStringLiteral("shifts");

// Reads a figure kept as a number or as text: "12.5" gives 12.5. A missing key, null or text that
// is no number counts as 0, so the sums need no checks of their own.
double _num(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().toDouble();
    return 0;
}

// Takes the first match in collection order, which is enough while the open route refuses a second
// open shift at a location.
std::optional<QJsonObject> _openAt(DevServer& s, const QString& orgId, const QString& locationId) {
    for (const QJsonValue& v : s.collection(orgId, _shifts)) {
        const QJsonObject shift = v.toObject();
        if (shift.value("status").toString() == "open" && idText(shift.value("locationId")) == locationId)
            return shift;
    }
    return std::nullopt;
}

// Works from the figures already on the row, so it has to run after they change. Opening cash of
// 100 with cash sales of 50, cash-outs of 30 and supplier payments of 10 gives 110.
void _reckon(QJsonObject& shift) {
    shift.insert("expectedCash", _num(shift.value("openingCash")) + _num(shift.value("cashSales")) -
                                     _num(shift.value("expenses")) - _num(shift.value("supplierPayments")));
}

// Takes the shift by value, so the second set of names goes into the answer and not into the
// stored row. A list that is missing or no array becomes an empty one.
QJsonObject _detail(QJsonObject shift) {
    shift.insert("cashSalesTotal", _num(shift.value("cashSales")));
    shift.insert("expensesTotal", _num(shift.value("expenses")));
    shift.insert("supplierPaymentsTotal", _num(shift.value("supplierPayments")));
    for (const char* list : {"orders", "expenseEntries", "supplierPaymentEntries"})
        if (!shift.value(list).isArray()) shift.insert(list, QJsonArray());
    return shift;
}

QJsonObject _listRow(QJsonObject shift) {
    for (const char* list : {"orders", "expenseEntries", "supplierPaymentEntries"})
        shift.remove(list);
    return shift;
}

// The demo shop's shifts live only in the development server's own process: the suites start
// from a shop without any.
void _ensureDemoShifts(DevServer& s, const QString& orgId) {
    // The handlers call this before they read the collection, so the demo shifts are there
    // whichever route is asked first.
    if (inDemoProcess()) useDemoShifts(s, orgId);
}

// Copies the id and name into the shift, so the rest of the user's record stays out and a later
// rename leaves old shifts as they were.
QJsonObject _person(DevServer& s, const Context& c) {
    const QJsonObject user = publicUser(s, c.userId, c.orgId);
    return QJsonObject{{"id", c.userId}, {"name", user.value("name")}};
}

void _register(DevServer& s) {
    // The open shift at a location; JSON null when none is open there.
    s.route("GET", "/shifts/current", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoShifts(s, c.orgId);
        const auto open = _openAt(s, c.orgId, r.query.value("locationId"));
        return Response::json(open ? QJsonValue(*open) : QJsonValue(QJsonValue::Null));
    });

    s.route("POST", "/shifts/open", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoShifts(s, c.orgId);
        const QJsonObject body = r.object();
        const QString locationId = idText(body.value("locationId"));
        const auto location = s.get(c.orgId, "locations", locationId);
        if (!location) return Response::error(422, "Unknown location");
        if (!body.value("openingCash").isDouble() || body.value("openingCash").toDouble() < 0)
            return Response::error(422, "openingCash must be a number of at least 0");
        if (_openAt(s, c.orgId, locationId))
            return Response::error(409, "A shift is already open at this location");
        const double opening = body.value("openingCash").toDouble();
        // Without sales or payments the expected cash equals the opening cash, so _reckon is not
        // needed here. closedAt and countedCash stay null until the close route fills them;
        // closedBy and difference are added there.
        const QJsonObject shift = s.insert(
            c.orgId, _shifts,
            QJsonObject{{"id", s.nextId("shift")},
                        {"status", "open"},
                        {"locationId", locationId},
                        {"location", QJsonObject{{"id", locationId}, {"name", location->value("name")}}},
                        {"openedAt", nowIso()},
                        {"closedAt", QJsonValue::Null},
                        {"openedBy", _person(s, c)},
                        {"openingCash", opening},
                        {"cashSales", 0},
                        {"nonCashSales", 0},
                        {"expenses", 0},
                        {"supplierPayments", 0},
                        {"expectedCash", opening},
                        {"countedCash", QJsonValue::Null},
                        {"ordersCount", 0},
                        {"orders", QJsonArray()},
                        {"expenseEntries", QJsonArray()},
                        {"supplierPaymentEntries", QJsonArray()}});
        return Response::json(_detail(shift), 201);
    });

    s.route("POST", "/shifts/:id/close", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoShifts(s, c.orgId);
        auto shift = s.get(c.orgId, _shifts, c.params.value(0));
        if (!shift) return Response::error(404, "Shift not found");
        if (shift->value("status").toString() != "open")
            return Response::error(409, "The shift is already closed");
        const QJsonValue counted = r.object().value("countedCash");
        if (!counted.isDouble() || counted.toDouble() < 0)
            return Response::error(422, "countedCash must be a number of at least 0");
        shift->insert("status", "closed");
        shift->insert("closedAt", nowIso());
        shift->insert("closedBy", _person(s, c));
        shift->insert("countedCash", counted);
        // Above 0 when the drawer holds more than expected, below 0 when it is short: 110 expected
        // and 105 counted gives -5. The expectedCash stored on the row is used as it stands,
        // without another _reckon.
        shift->insert("difference", counted.toDouble() - _num(shift->value("expectedCash")));
        s.put(c.orgId, _shifts, *shift);
        return Response::json(_detail(*shift));
    });

    // Cash taken out of an open shift's drawer: {"amount" (at least 1), "category"?}; answers the
    // updated shift.
    s.route("POST", "/shifts/:id/expense", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoShifts(s, c.orgId);
        auto shift = s.get(c.orgId, _shifts, c.params.value(0));
        if (!shift) return Response::error(404, "Shift not found");
        if (shift->value("status").toString() != "open") return Response::error(409, "The shift is closed");
        const QJsonObject body = r.object();
        const QJsonValue amount = body.value("amount");
        if (!amount.isDouble() || amount.toDouble() < 1)
            return Response::error(422, "amount must be a number of at least 1");
        const QJsonValue category = body.value("category");
        if (!category.isUndefined() && !category.isNull() && !category.isString())
            return Response::error(422, "category must be a text");
        // toArray() gives a copy, so the longer list has to be inserted into the shift again.
        QJsonArray entries = shift->value("expenseEntries").toArray();
        QJsonObject entry{{"id", s.nextId("shexp")},
                          {"category", category.isString() ? category : QJsonValue(QJsonValue::Null)},
                          {"notes", QJsonValue::Null},
                          {"amount", amount.toDouble()},
                          {"createdAt", nowIso()}};
        entries.append(entry);
        shift->insert("expenseEntries", entries);
        // Adds to the running total instead of summing the entries: 30 and a new 15 make 45.
        // _reckon reads this total, so it comes after, and before put, so that entries, total and
        // expected cash are stored in agreement.
        shift->insert("expenses", _num(shift->value("expenses")) + amount.toDouble());
        _reckon(*shift);
        s.put(c.orgId, _shifts, *shift);
        return Response::json(_detail(*shift));
    });

    // The shifts of a location, newest first, a page in "items".
    s.route("GET", "/shifts", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoShifts(s, c.orgId);
        const QString location = r.query.value("locationId");
        const QJsonArray& all = s.collection(c.orgId, _shifts);
        QJsonArray rows;
        // Walks the collection from its end. The demo shifts stand in front of the others and so
        // close the list. Without a locationId the shifts of all locations are taken.
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            const QJsonObject shift = all.at(i).toObject();
            if (location.isEmpty() || idText(shift.value("locationId")) == location) rows.append(shift);
        }
        // toInt() gives 0 for text that is no number, so "abc" reads as page 1; 0 and negative
        // values are lifted to 1 too.
        const int page = qMax(1, r.query.value("page", "1").toInt());
        const int limit = qMax(1, r.query.value("limit", "30").toInt());
        QJsonArray slice;
        // Page 2 with a limit of 30 covers rows 30 to 59. A page past the end gives empty items,
        // while total still counts the matching rows.
        for (qsizetype i = qsizetype(page - 1) * limit; i < rows.size() && i < qsizetype(page) * limit; ++i)
            slice.append(_listRow(rows.at(i).toObject()));
        return Response::json(
            QJsonObject{{"items", slice}, {"total", rows.size()}, {"page", page}, {"limit", limit}});
    });
    s.route("GET", "/shifts/:id", [](DevServer& s, const Request&, const Context& c) {
        _ensureDemoShifts(s, c.orgId);
        const auto shift = s.get(c.orgId, _shifts, c.params.value(0));
        return shift ? Response::json(_detail(*shift)) : Response::error(404, "Shift not found");
    });
}

ModuleRegistration _reg("shifts", _register);

} // namespace

void useDemoShifts(DevServer& s, const QString& orgId) {
    // Once per loading of the demo data: the marker goes with the data when the demo is reset.
    QJsonArray& marker = s.collection(orgId, "_demo-shifts-used");
    if (!marker.isEmpty()) return;
    marker.append(true);
    QJsonArray& shifts = s.collection(orgId, _shifts);
    // Held by value, so the appends leave the "demo-shifts" rows unchanged. Demo rows D1 and D2
    // with a shift A already there become D1, D2, A.
    QJsonArray demo = s.collection(orgId, "demo-shifts");
    for (const QJsonValue& v : shifts)
        demo.append(v);
    shifts = demo;
}

} // namespace kestrova::dev
