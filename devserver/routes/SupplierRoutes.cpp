// Suppliers, their ledger and their payments. The ledger is derived from the goods received from a
// supplier (the purchase entries that receiving writes) and the payments made to it, by local days:
// the balance before the first day, every entry of the period with the running balance after it,
// and the balance at the end. A cash payment taken from an open shift is listed among that shift's
// cash-outs and lowers its expected cash; removing the payment reverses both.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/ShiftsDemo.h"
#include "routes/StoreRoutes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace kestrova::dev {

namespace {

// Keeps a shop's purchases and payments in one flat collection, told apart by "type" and tied to a
// supplier by "supplierId"; the ledger route sorts and sums them anew on each request. Paying
// appends a row there and, when a shift is named, copies it under the same id into the shift and
// raises the shift's total. Deleting a payment follows that id back to undo both. Either way the
// total is changed first, then _supReckonShift runs, then the shift is stored. Creating and
// updating a supplier share _supTake for the optional fields.
const QString _supLedger = QStringLiteral("supplier_ledger");
const QString _supShifts = QStringLiteral("shifts");

// Accepts an amount stored as a number or as text, so "1500" gives 1500. Null, a missing value and
// unreadable text give 0 and leave a sum unchanged.
double _supNum(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    return v.toString().toDouble();
}

// Runs before the shift lookups of paying and unpaying; outside a demo process it does nothing.
void _supDemoShifts(DevServer& s, const QString& orgId) {
    if (inDemoProcess()) useDemoShifts(s, orgId);
}

// The local day of an entry: a payment's "paidAt", a purchase's "createdAt".
QDate _supDay(const QJsonObject& row) {
    if (row.value("type").toString() == "payment") return QDate::fromString(row.value("paidAt").toString(), Qt::ISODate);
    // The stored time is UTC, so the day can move: at UTC+5, 20:30Z on 1 March is 01:30 on 2 March
    // and counts as 2 March. A payment's "paidAt" is a plain day and is not shifted.
    return QDateTime::fromString(row.value("createdAt").toString(), Qt::ISODate).toLocalTime().date();
}

// "2026-12-01" or "2026-12-31T23:59:59": the day it names; invalid when it names none.
QDate _supQueryDay(const QString& text) {
    // The time is cut off, not converted, so a "to" with a time of day still takes in that whole
    // day.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

// The shop's shift by id, reckoned again after a change of its supplier payments.
void _supReckonShift(QJsonObject& shift) {
    // Reckoned from the totals, not adjusted by a difference, so "supplierPayments" must be up to
    // date before the call. With 1000 at opening, 5000 in cash sales, 300 in expenses and 700 to
    // suppliers, 5000 is expected. The caller has to store the shift.
    shift.insert("expectedCash", _supNum(shift.value("openingCash")) + _supNum(shift.value("cashSales")) -
                                     _supNum(shift.value("expenses")) - _supNum(shift.value("supplierPayments")));
}

Response _supLedgerRoute(DevServer& s, const Request& r, const Context& c) {
    const auto supplier = s.get(c.orgId, "suppliers", c.params.value(0));
    if (!supplier) return Response::error(404, "Supplier not found");
    const QDate from = r.query.contains("from") ? _supQueryDay(r.query.value("from")) : QDate();
    const QDate to = r.query.contains("to") ? _supQueryDay(r.query.value("to")) : QDate();
    // A missing bound leaves that end of the period open, but one that is given and cannot be
    // read, even an empty one, is refused.
    if ((r.query.contains("from") && !from.isValid()) || (r.query.contains("to") && !to.isValid()))
        return Response::error(422, "from and to must be dates");
    QList<QJsonObject> rows;
    for (const QJsonValue& v : s.collection(c.orgId, _supLedger)) {
        const QJsonObject row = v.toObject();
        if (idText(row.value("supplierId")) == supplier->value("id").toString()) rows.append(row);
    }
    // The running balance depends on this order: by day, then by creation time within a day, with
    // ties left in stored order. A payment entered late therefore stands at the day it was paid.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
        const QDate da = _supDay(a), db = _supDay(b);
        if (da != db) return da < db;
        return a.value("createdAt").toString() < b.value("createdAt").toString();
    });
    // The balance starts from the opening sum. With a purchase of 1000 before "from", then a
    // purchase of 500 and a payment of 700 in the period, the opening is 1000, the entries show
    // 1500 and 800, and the closing balance is 800.
    double balance = 0;
    double opening = 0;
    QJsonArray entries;
    for (const QJsonObject& row : rows) {
        const QDate day = _supDay(row);
        const bool payment = row.value("type").toString() == "payment";
        const double amount = _supNum(row.value("amount"));
        const double change = payment ? -amount : amount;
        // Earlier rows go into both sums but are not listed. Without "from" the opening balance
        // stays 0.
        if (from.isValid() && day < from) {
            opening += change;
            balance += change;
            continue;
        }
        // Later rows are left out of the balance too, so the closing balance is that of the end of
        // "to", not of today.
        if (to.isValid() && day > to) continue;
        balance += change;
        // A payment has no time of day, so local noon stands in for it. At UTC+5 noon becomes
        // 07:00Z on the same day, whereas midnight would become 19:00Z on the day before.
        QJsonObject entry{{"id", row.value("id")},
                          {"type", payment ? "payment" : "purchase"},
                          {"date", payment ? QDateTime(day, QTime(12, 0)).toUTC().toString(Qt::ISODateWithMs)
                                           : row.value("createdAt").toString()},
                          {"label", payment ? row.value("method") : row.value("number")},
                          {"debit", payment ? 0.0 : amount},
                          {"credit", payment ? amount : 0.0},
                          {"balance", balance},
                          {"note", row.value("note").isString() ? row.value("note") : QJsonValue(QJsonValue::Null)},
                          {"fromShift", payment && !idText(row.value("shiftId")).isEmpty()}};
        entries.append(entry);
    }
    return Response::json(QJsonObject{{"supplier", *supplier},
                                      {"openingBalance", opening},
                                      {"closingBalance", balance},
                                      {"entries", entries}});
}

Response _supPay(DevServer& s, const Request& r, const Context& c) {
    _supDemoShifts(s, c.orgId);
    const auto supplier = s.get(c.orgId, "suppliers", c.params.value(0));
    if (!supplier) return Response::error(404, "Supplier not found");
    const QJsonObject body = r.object();
    const QJsonValue amount = body.value("amount");
    // Numbers sent as text are refused, as are zero, negative amounts and fractions: 12.5 differs
    // from its floor, 12.
    if (!amount.isDouble() || !std::isfinite(amount.toDouble()) || amount.toDouble() <= 0 ||
        amount.toDouble() != std::floor(amount.toDouble()))
        return Response::error(422, "amount must be a whole number above 0");
    const QString method = body.value("method").toString();
    if (!QStringList{"cash", "card", "transfer", "qr"}.contains(method))
        return Response::error(422, "method must be cash, card, transfer or qr");
    const QDate paidAt = QDate::fromString(body.value("paidAt").toString(), Qt::ISODate);
    if (!paidAt.isValid()) return Response::error(422, "paidAt must be a date");
    const QString shiftId = idText(body.value("shiftId"));
    std::optional<QJsonObject> shift;
    // The shift is optional; without one the payment touches the ledger alone. These checks come
    // before the first write, so a refused payment leaves neither a ledger row nor a shift entry.
    if (!shiftId.isEmpty()) {
        if (method != "cash") return Response::error(422, "Only cash is taken from a shift");
        shift = s.get(c.orgId, _supShifts, shiftId);
        if (!shift) return Response::error(422, "Unknown shift");
        if (shift->value("status").toString() != "open") return Response::error(422, "The shift is closed");
    }
    const QString note = body.value("note").toString().trimmed();
    QJsonObject payment{{"id", s.nextId("sp")},
                        {"supplierId", supplier->value("id")},
                        {"type", "payment"},
                        {"amount", amount.toDouble()},
                        {"method", method},
                        {"paidAt", paidAt.toString(Qt::ISODate)},
                        {"note", note.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(note)},
                        {"shiftId", shiftId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(shiftId)},
                        {"createdAt", nowIso()}};
    s.collection(c.orgId, _supLedger).append(payment);
    if (shift) {
        QJsonArray entries = shift->value("supplierPaymentEntries").toArray();
        // The entry carries the payment's id, by which _supUnpay finds it again.
        entries.append(QJsonObject{{"id", payment.value("id")},
                                   {"supplierId", supplier->value("id")},
                                   {"supplierName", supplier->value("name")},
                                   {"note", payment.value("note")},
                                   {"amount", amount.toDouble()},
                                   {"createdAt", payment.value("createdAt")}});
        shift->insert("supplierPaymentEntries", entries);
        // A total of 200 and a payment of 300 give 500, and the expected cash falls by 300. The
        // shift is a copy until s.put stores it.
        shift->insert("supplierPayments", _supNum(shift->value("supplierPayments")) + amount.toDouble());
        _supReckonShift(*shift);
        s.put(c.orgId, _supShifts, *shift);
    }
    return Response::json(payment, 201);
}

Response _supUnpay(DevServer& s, const Request&, const Context& c) {
    _supDemoShifts(s, c.orgId);
    const QString supplierId = c.params.value(0);
    const QString paymentId = c.params.value(1);
    const auto payment = s.get(c.orgId, _supLedger, paymentId);
    // The row must be a payment and belong to the supplier in the path; a purchase or another
    // supplier's payment answers 404 and stays in the ledger.
    if (!payment || payment->value("type").toString() != "payment" ||
        idText(payment->value("supplierId")) != supplierId)
        return Response::error(404, "Payment not found");
    s.remove(c.orgId, _supLedger, paymentId);
    const QString shiftId = idText(payment->value("shiftId"));
    // The copy read above still holds the shift id and amount after the removal. If the shift is
    // no longer found, the payment is deleted all the same.
    if (!shiftId.isEmpty())
        if (auto shift = s.get(c.orgId, _supShifts, shiftId)) {
            QJsonArray entries = shift->value("supplierPaymentEntries").toArray();
            // Goes backwards because removeAt moves later entries down, which would make a forward
            // loop skip one.
            for (qsizetype i = entries.size() - 1; i >= 0; --i)
                if (idText(entries.at(i).toObject().value("id")) == paymentId) entries.removeAt(i);
            shift->insert("supplierPaymentEntries", entries);
            // Held at 0: taking a payment of 500 from a total of 300 gives 0, not -200.
            shift->insert("supplierPayments",
                          std::max(0.0, _supNum(shift->value("supplierPayments")) - _supNum(payment->value("amount"))));
            _supReckonShift(*shift);
            s.put(c.orgId, _supShifts, *shift);
        }
    return Response::json(QJsonObject{{"id", paymentId}, {"deleted", true}});
}

// The texts of a supplier body that are given, as texts (null when empty).
std::optional<Response> _supTake(const QJsonObject& body, QJsonObject& supplier) {
    // A key left out keeps its value, while null or blank text clears it to null. The object is
    // edited in place, so after a refusal it may be half changed and the callers drop it unsaved.
    for (const char* key : {"phone", "email", "notes", "address"}) {
        if (!body.contains(key)) continue;
        const QJsonValue v = body.value(key);
        if (!v.isString() && !v.isNull()) return Response::error(422, QString::fromLatin1(key) + " must be a text");
        const QString text = v.toString().trimmed();
        supplier.insert(key, text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text));
    }
    if (body.contains("isActive")) {
        if (!body.value("isActive").isBool()) return Response::error(422, "isActive must be true or false");
        supplier.insert("isActive", body.value("isActive"));
    }
    return std::nullopt;
}

Response _supCreate(DevServer& s, const Request& r, const Context& c) {
    const QJsonObject body = r.object();
    const QString name = body.value("name").toString().trimmed();
    if (name.isEmpty()) return Response::error(422, "name must not be empty");
    // Fields missing from the body keep these defaults; "address" appears only when it is sent.
    QJsonObject supplier{{"id", s.nextId("sup")}, {"name", name}, {"phone", QJsonValue::Null},
                         {"email", QJsonValue::Null}, {"notes", QJsonValue::Null}, {"isActive", true}};
    if (auto refused = _supTake(body, supplier)) return *refused;
    s.collection(c.orgId, "suppliers").append(supplier);
    return Response::json(supplier, 201);
}

Response _supUpdate(DevServer& s, const Request& r, const Context& c) {
    auto supplier = s.get(c.orgId, "suppliers", c.params.value(0));
    if (!supplier) return Response::error(404, "Supplier not found");
    const QJsonObject body = r.object();
    // A missing name keeps the old one; null, blank or non-text values read as empty and are
    // refused.
    if (body.contains("name")) {
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty()) return Response::error(422, "name must not be empty");
        supplier->insert("name", name);
    }
    if (auto refused = _supTake(body, *supplier)) return *refused;
    s.put(c.orgId, "suppliers", *supplier);
    return Response::json(*supplier);
}

void _supRegister(DevServer& s) {
    s.route("POST", "/suppliers", _supCreate);
    s.route("PATCH", "/suppliers/:id", _supUpdate);
    s.route("GET", "/suppliers/:id/ledger", _supLedgerRoute);
    s.route("POST", "/suppliers/:id/payments", _supPay);
    // Handlers read path parameters by position: 0 is the supplier, 1 the payment.
    s.route("DELETE", "/suppliers/:id/payments/:paymentId", _supUnpay);
}

ModuleRegistration _reg("suppliers", _supRegister);

} // namespace

} // namespace kestrova::dev
