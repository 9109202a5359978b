// Sales as the till's outbox delivers them. A sale carries the till's "clientId": a second
// delivery of the same sale (another attempt after a lost answer, with a new idempotency key)
// answers the sale already recorded instead of recording it twice.
//
// Returns, exchanges and undone returns change a recorded sale: its "returns" (and "exchanges"),
// its status and the stock of its location. A return carries a "clientId" of its own and is kept
// once however often it is sent.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/SalesDemo.h"
#include "routes/StoreRoutes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <variant>

namespace kestrova::dev {

namespace {

// Sales are kept per shop in the order they were recorded, and the list and the numbering both
// rest on that order. A sale is appended once; returns, exchanges and undone returns load a copy,
// change it and put it back whole. Stock is changed directly, outside that copy, so all checks
// have to come before the first stock change.
const QString _sales = QStringLiteral("sales");

// Takes numbers and numbers sent as text. Null, a missing field, a truth value and a text that
// does not parse give 0, so an optional field such as a discount needs no check of its own.
double _num(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().toDouble();
    return 0;
}

// Finds the sale of an earlier delivery. An empty id matches nothing, otherwise all sales sent
// without one would be taken for the same sale.
std::optional<QJsonObject> _byClientId(DevServer& s, const QString& orgId, const QString& clientId) {
    if (clientId.isEmpty()) return std::nullopt;
    for (const QJsonValue& v : s.collection(orgId, _sales))
        if (v.toObject().value("clientId").toString() == clientId) return v.toObject();
    return std::nullopt;
}

// An unknown method gives an empty object instead of a refusal. Its type is then empty, so the
// payment is kept but does not count as cash.
QJsonObject _methodOf(DevServer& s, const QString& orgId, const QString& id) {
    const auto m = s.get(orgId, "payment-methods", id);
    return m ? *m : QJsonObject();
}

// The open shift at a location, if any; its figures follow the sales made in it.
void _countInShift(DevServer& s, const QString& orgId, const QJsonObject& sale, double cash) {
    // Changes the first open shift of the sale's location and stops there. With no shift open
    // nothing happens, and the sale stands without one.
    QJsonArray& shifts = s.collection(orgId, "shifts");
    for (qsizetype i = 0; i < shifts.size(); ++i) {
        QJsonObject shift = shifts.at(i).toObject();
        if (shift.value("status").toString() != "open" ||
            idText(shift.value("locationId")) != idText(sale.value("locationId")))
            continue;
        const double total = _num(sale.value("total"));
        // Of a total of 100 with 30 in cash, 30 goes to the cash sales and 70 to the rest. The
        // caller works out the cash part from the types of the payment methods.
        shift.insert("cashSales", _num(shift.value("cashSales")) + cash);
        shift.insert("nonCashSales", _num(shift.value("nonCashSales")) + total - cash);
        // Reads the cash sales just updated above, so it has to come after them. Opening cash of
        // 500, cash sales of 30 and expenses of 10 make 520 expected in the drawer.
        shift.insert("expectedCash", _num(shift.value("openingCash")) + _num(shift.value("cashSales")) -
                                         _num(shift.value("expenses")) -
                                         _num(shift.value("supplierPayments")));
        QJsonArray orders = shift.value("orders").toArray();
        orders.append(QJsonObject{{"number", sale.value("number")},
                                  {"cash", cash},
                                  {"total", total},
                                  {"createdAt", sale.value("createdAt")}});
        shift.insert("orders", orders);
        shift.insert("ordersCount", orders.size());
        shifts.replace(i, shift);
        return;
    }
}

// Order matters here: first the repeated delivery, then all checks, then stock, the sale itself,
// the shift and the customer. A refusal therefore leaves nothing changed.
Response _create(DevServer& s, const Request& r, const Context& c) {
    const QJsonObject body = r.object();
    // Answered with 200 instead of 201, before anything is checked or moved, so a second delivery
    // takes no stock, adds nothing to the shift and does not count as another visit.
    if (const auto known = _byClientId(s, c.orgId, body.value("clientId").toString()))
        return Response::json(*known, 200);

    const QString locationId = idText(body.value("locationId"));
    const auto location = s.get(c.orgId, "locations", locationId);
    if (!location) return Response::error(422, "Unknown location");
    const QJsonArray lines = body.value("items").toArray();
    if (lines.isEmpty()) return Response::error(422, "A sale needs at least one item");

    QJsonObject customer;
    // No customer or null means a walk-in sale, but an id that is not found is refused, because
    // the totals at the end are written to that customer's row.
    if (body.contains("customerId") && !body.value("customerId").isNull()) {
        const auto row = s.get(c.orgId, "customers", idText(body.value("customerId")));
        if (!row) return Response::error(422, "Unknown customer");
        customer = *row;
    }

    QJsonArray items;
    double subtotal = 0;
    for (const QJsonValue& lv : lines) {
        const QJsonObject line = lv.toObject();
        const QString variantId = idText(line.value("variantId"));
        const auto ref = findVariant(s, c.orgId, variantId);
        if (!ref) return Response::error(422, QStringLiteral("Unknown variant %1").arg(variantId));
        if (!line.value("quantity").isDouble() && !line.value("quantity").isString())
            return Response::error(422, "Every item needs a quantity");
        const QJsonObject product = productAt(s, c.orgId, *ref);
        const QJsonObject variant = variantAt(s, c.orgId, *ref);
        const double quantity = _num(line.value("quantity"));
        const double unitPrice = _num(line.value("unitPrice"));
        // The line's discount is an amount for the whole line, not per piece: 3 at 10 with a
        // discount of 5 make 25.
        const double total = quantity * unitPrice - _num(line.value("discount"));
        // A line marked as a stock adjustment takes its goods out of stock like the others but is
        // not charged. It keeps its own total, so the item totals can add up to more than the
        // subtotal.
        if (!line.value("stockAdjustment").toBool()) subtotal += total;
        // Names, type and image are copied from the catalog as they are now, so the sale still
        // shows them after the product changes. The price is the one the till sent, not the
        // catalog's.
        QJsonObject item{{"id", s.nextId("si")},
                         {"variantId", variantId},
                         {"productName", product.value("name")},
                         {"variantName", variant.value("name")},
                         {"product", QJsonObject{{"id", product.value("id")},
                                                 {"name", product.value("name")},
                                                 {"productType", product.value("productType")},
                                                 {"imageUrl", product.value("imageUrl")}}},
                         {"variant", QJsonObject{{"name", variant.value("name")}}},
                         {"sku", variant.value("sku")},
                         {"quantity", quantity},
                         {"unitPrice", unitPrice},
                         {"total", total}};
        // Copied only when the till sent them, so ordinary items do not carry empty fields.
        for (const char* k : {"composition", "groupLabel", "stockAdjustment"})
            if (line.contains(k)) item.insert(k, line.value(k));
        items.append(item);
    }
    // Stock leaves the location only once every line is known.
    for (const QJsonValue& lv : lines) {
        const QJsonObject line = lv.toObject();
        addStock(s, c.orgId, idText(line.value("variantId")), locationId, -_num(line.value("quantity")));
    }

    const double discount = _num(body.value("discount"));
    // A custom total replaces the calculated one completely, discount included: a subtotal of 100
    // less 10 gives 90, but with a custom total of 85 the sale is 85. The discount is still
    // recorded.
    const double total = body.contains("customTotal") ? _num(body.value("customTotal")) : subtotal - discount;
    QJsonArray payments;
    double cash = 0;
    for (const QJsonValue& pv : body.value("payments").toArray()) {
        QJsonObject payment = pv.toObject();
        const QJsonObject method = _methodOf(s, c.orgId, idText(payment.value("paymentMethodId")));
        // The method's type and name are copied into the payment, so the record can be read
        // without looking the method up. The cash part is summed for the shift along the way.
        payment.insert("paymentMethod",
                       QJsonObject{{"type", method.value("type")}, {"name", method.value("name")}});
        if (method.value("type").toString() == "cash") cash += _num(payment.value("amount"));
        payments.append(payment);
    }

    // Counted from the number of sales: the first is 1001, the one after 24 sales is 1025. It
    // relies on the collection only ever growing; no route here removes a sale.
    const int number = int(s.collection(c.orgId, _sales).size()) + 1001;
    const QString now = nowIso();
    const QJsonObject cashier = publicUser(s, c.userId, c.orgId);
    QJsonObject sale{
        {"id", s.nextId("sale")},
        {"number", QString::number(number)},
        {"status", "completed"},
        {"clientId", body.value("clientId")},
        {"occurredAt", body.value("occurredAt")},
        {"createdAt", now},
        {"closedAt", now},
        {"saleDate", body.contains("occurredAt") ? body.value("occurredAt") : QJsonValue(now)},
        {"locationId", locationId},
        {"location", QJsonObject{{"id", locationId}, {"name", location->value("name")}}},
        {"cashier", QJsonObject{{"id", c.userId}, {"name", cashier.value("name")}}},
        {"customerId", customer.isEmpty() ? QJsonValue(QJsonValue::Null) : customer.value("id")},
        {"customer", customer.isEmpty() ? QJsonValue(QJsonValue::Null)
                                        : QJsonObject{{"id", customer.value("id")},
                                                      {"name", customer.value("name")},
                                                      {"phone", customer.value("phone")}}},
        {"customerName", customer.isEmpty() ? QJsonValue(QJsonValue::Null) : customer.value("name")},
        {"items", items},
        {"payments", payments},
        {"returns", QJsonArray()},
        {"subtotal", subtotal},
        {"discount", discount},
        {"total", total},
        {"notes", body.value("notes")}};
    s.collection(c.orgId, _sales).append(sale);
    // Comes after the sale is complete, as the shift copies its number, total and time.
    _countInShift(s, c.orgId, sale, cash);
    // Works on the customer row read at the start and puts it back with the new sums. Only a
    // delivery that records a sale gets this far, so each sale counts as one visit.
    if (!customer.isEmpty()) {
        customer.insert("totalSpent", _num(customer.value("totalSpent")) + total);
        customer.insert("visits", _num(customer.value("visits")) + 1);
        s.put(c.orgId, "customers", customer);
    }
    return Response::json(sale, 201);
}

// ---------- returns, exchanges and undone returns ----------

// Whole pieces: sold and returned quantities lose their fraction.
qint64 _pieces(const QJsonValue& v) {
    // 2.7 counts as 2. The limit comes before the conversion because turning a double beyond the
    // range of qint64 into one is undefined in C++.
    return qint64(std::trunc(std::clamp(_num(v), -1e12, 1e12)));
}

// The pieces returned so far of each sale item, by its id as text.
QHash<QString, qint64> _returned(const QJsonObject& sale) {
    // Adds up over all returns of the sale, exchanges included: 2 pieces in one and 1 in another
    // give 3. An item never returned has no entry, so callers read it with 0 as the default.
    QHash<QString, qint64> out;
    for (const QJsonValue& r : sale.value("returns").toArray())
        for (const QJsonValue& e : r.toObject().value("items").toArray())
            out[idText(e.toObject().value("orderItemId"))] += _pieces(e.toObject().value("quantity"));
    return out;
}

// Looks a line up by its own id, as the same variant may stand on several lines with different
// prices.
std::optional<QJsonObject> _itemOf(const QJsonObject& sale, const QString& orderItemId) {
    for (const QJsonValue& v : sale.value("items").toArray())
        if (idText(v.toObject().value("id")) == orderItemId) return v.toObject();
    return std::nullopt;
}

// What one piece of a sold line is worth: its total spread over its quantity.
double _pieceValue(const QJsonObject& item) {
    // Uses the line's total, so its discount is shared out: 25 for 4 pieces makes 6.25 each. A
    // discount or custom total of the whole sale is not part of it. A quantity of 0 gives 0
    // instead of a division by 0.
    const double quantity = _num(item.value("quantity"));
    return quantity == 0 ? 0.0 : _num(item.value("total")) / quantity;
}

// A quantity the client sends for a line: a whole number of at least 1, or none.
std::optional<qint64> _wholeQuantity(const QJsonValue& v) {
    // Stricter than _num: text such as "2" is refused, and so are 2.5, 0 and anything above 1e9.
    // Nothing is rounded, so the client cannot get a different quantity back than it asked for.
    if (!v.isDouble()) return std::nullopt;
    const double q = v.toDouble();
    if (q < 1 || q > 1e9 || std::trunc(q) != q) return std::nullopt;
    return qint64(q);
}

// One checked line on its way back, with the variant already looked up so that the stock can be
// moved without reading the sale again.
struct BackLine {
    QString orderItemId;
    QString variantId;
    qint64 quantity = 0;
    // Worth of the whole quantity, not of one piece.
    double value = 0;
};

// The lines a return or an exchange gives back, checked against what is still returnable: sold
// less returned, per line. A refusal says why.
std::variant<Response, QList<BackLine>> _backLines(const QJsonObject& sale, const QJsonValue& entries) {
    // Only checks and changes nothing, so both callers can run it before their first write. The
    // result holds either the refusal or the lines; a caller has to look for the refusal first, as
    // taking the lines from it would throw.
    if (!entries.isArray() || entries.toArray().isEmpty())
        return Response::error(422, "A return needs at least one line");
    const QHash<QString, qint64> returned = _returned(sale);
    QHash<QString, qint64> asked;
    QList<BackLine> lines;
    for (const QJsonValue& v : entries.toArray()) {
        const QJsonObject entry = v.toObject();
        const QString id = idText(entry.value("orderItemId"));
        const auto item = _itemOf(sale, id);
        // A line without a variant has no stock to return to, so it is answered like an unknown
        // one.
        if (!item || item->value("variantId").isNull() || !item->contains("variantId"))
            return Response::error(422, QStringLiteral("Unknown sale line %1").arg(id));
        const auto quantity = _wholeQuantity(entry.value("quantity"));
        if (!quantity) return Response::error(422, "Every line needs a whole quantity of at least 1");
        // Summed per line over the whole request, so that splitting a quantity over several
        // entries does not get past the limit. With 3 sold and 1 returned, 2 are left; entries of
        // 2 and 1 ask for 3, and the second is refused.
        asked[id] += *quantity;
        const qint64 left = _pieces(item->value("quantity")) - returned.value(id, 0);
        if (asked.value(id) > left)
            return Response::error(
                422,
                QStringLiteral("Only %1 of line %2 can be returned").arg(std::max<qint64>(left, 0)).arg(id));
        lines.append(
            BackLine{id, idText(item->value("variantId")), *quantity, *quantity * _pieceValue(*item)});
    }
    return lines;
}

// "returned" once every line with a variant is back in full, "partial_return" while some is,
// "completed" when nothing is returned (any more).
QString _statusAfterReturns(const QJsonObject& sale) {
    // Worked out anew from the records instead of from the old status, so it serves returns and
    // undone returns alike. The changed "returns" have to be in the sale before the call.
    const QHash<QString, qint64> returned = _returned(sale);
    bool any = false, all = true;
    for (const QJsonValue& v : sale.value("items").toArray()) {
        const QJsonObject item = v.toObject();
        const qint64 back = returned.value(idText(item.value("id")), 0);
        if (back > 0) any = true;
        // Lines without a variant cannot be returned, so they do not keep a sale from being
        // "returned". Of 2 and 1 pieces sold, 2 and 0 back give "partial_return".
        if (!item.value("variantId").isNull() && item.contains("variantId") &&
            back < _pieces(item.value("quantity")))
            all = false;
    }
    if (!any) return "completed";
    return all ? "returned" : "partial_return";
}

// Gives the shape that _returned and _undoReturn read later. The value is left out; only the
// return's total carries it.
QJsonArray _backItems(const QList<BackLine>& lines) {
    QJsonArray items;
    for (const BackLine& l : lines)
        items.append(QJsonObject{
            {"orderItemId", l.orderItemId}, {"variantId", l.variantId}, {"quantity", l.quantity}});
    return items;
}

// Appends a return of `lines` to the sale, puts their stock back at the sale's location and
// recomputes the status; `extra` joins the return's record (its reason, method, client id).
void _recordReturn(DevServer& s, const QString& orgId, QJsonObject& sale, const QList<BackLine>& lines,
                   const QJsonObject& extra) {
    // Stock is changed at once but the sale only in the caller's copy, so the caller has to put it
    // back afterwards. The lines must come from _backLines, as nothing is checked here.
    double total = 0;
    for (const BackLine& l : lines)
        total += l.value;
    QJsonObject entry{
        {"id", s.nextId("ret")}, {"createdAt", nowIso()}, {"total", total}, {"items", _backItems(lines)}};
    // Fields the client left out are not stored as null. The others are inserted last and would
    // replace a field of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        if (!it.value().isNull() && !it.value().isUndefined()) entry.insert(it.key(), it.value());
    QJsonArray returns = sale.value("returns").toArray();
    returns.append(entry);
    sale.insert("returns", returns);
    const QString locationId = idText(sale.value("locationId"));
    for (const BackLine& l : lines)
        addStock(s, orgId, l.variantId, locationId, double(l.quantity));
    // Comes after the new return is in the sale, since the status is read from there.
    sale.insert("status", _statusAfterReturns(sale));
}

// Changes the sale's returns and status, while its items and total stay as sold; what is still
// returnable is always the difference between the two.
Response _return(DevServer& s, const Request& r, const Context& c) {
    auto row = s.get(c.orgId, _sales, c.params.value(0));
    if (!row) return Response::error(404, "Sale not found");
    QJsonObject sale = *row;
    const QJsonObject body = r.object();
    // The same return sent again (a lost answer, a new idempotency key) is the one already kept.
    const QString clientId = idText(body.value("clientId"));
    // Has to come before the lines are checked: once the first delivery is recorded, its pieces
    // are no longer returnable, and the second would be refused instead of answered. Only the
    // returns of this sale are searched.
    if (!clientId.isEmpty())
        for (const QJsonValue& v : sale.value("returns").toArray())
            if (idText(v.toObject().value("clientId")) == clientId) return Response::json(sale, 200);
    auto checked = _backLines(sale, body.value("items"));
    if (auto* refusal = std::get_if<Response>(&checked)) return *refusal;
    _recordReturn(s, c.orgId, sale, std::get<QList<BackLine>>(checked),
                  QJsonObject{{"reason", body.value("reason")},
                              {"refundMethodId", body.value("refundMethodId")},
                              {"clientId", clientId.isEmpty() ? QJsonValue() : QJsonValue(clientId)}});
    s.put(c.orgId, _sales, sale);
    return Response::json(sale, 201);
}

// A return and a new sale of goods in one step. The returned part is kept among the sale's returns
// and counts there like any other, while the new goods are kept in a record under "exchanges", not
// among the items of the sale.
Response _exchange(DevServer& s, const Request& r, const Context& c) {
    auto row = s.get(c.orgId, _sales, c.params.value(0));
    if (!row) return Response::error(404, "Sale not found");
    QJsonObject sale = *row;
    const QJsonObject body = r.object();
    auto checked = _backLines(sale, body.value("returnItems"));
    if (auto* refusal = std::get_if<Response>(&checked)) return *refusal;
    const QList<BackLine> back = std::get<QList<BackLine>>(checked);

    // The new items are checked completely before the return is recorded, because _recordReturn
    // already moves stock. A wrong new item must not leave the old goods returned.
    const QJsonValue newEntries = body.value("newItems");
    if (!newEntries.isArray() || newEntries.toArray().isEmpty())
        return Response::error(422, "An exchange needs at least one new item");
    QJsonArray sold;
    double newTotal = 0;
    for (const QJsonValue& v : newEntries.toArray()) {
        const QJsonObject entry = v.toObject();
        const QString variantId = idText(entry.value("variantId"));
        const auto ref = findVariant(s, c.orgId, variantId);
        if (!ref) return Response::error(422, QStringLiteral("Unknown variant %1").arg(variantId));
        const auto quantity = _wholeQuantity(entry.value("quantity"));
        if (!quantity) return Response::error(422, "Every new item needs a whole quantity of at least 1");
        const QJsonObject product = productAt(s, c.orgId, *ref);
        const QJsonObject variant = variantAt(s, c.orgId, *ref);
        // A price that was sent counts even when it is 0; the catalog's price is used only when
        // the field is missing.
        const double unitPrice =
            entry.contains("unitPrice") ? _num(entry.value("unitPrice")) : _num(variant.value("price"));
        newTotal += unitPrice * double(*quantity);
        sold.append(QJsonObject{{"variantId", variantId},
                                {"productName", product.value("name")},
                                {"variantName", variant.value("name")},
                                {"quantity", double(*quantity)},
                                {"unitPrice", unitPrice},
                                {"total", unitPrice * double(*quantity)}});
    }

    // From here on nothing is refused. The mark tells this return apart from an ordinary one.
    _recordReturn(s, c.orgId, sale, back, QJsonObject{{"exchange", true}});
    const QString locationId = idText(sale.value("locationId"));
    for (const QJsonValue& v : sold)
        addStock(s, c.orgId, v.toObject().value("variantId").toString(), locationId,
                 -_num(v.toObject().value("quantity")));
    double backTotal = 0;
    for (const BackLine& l : back)
        backTotal += l.value;
    // New goods of 120 for returned ones of 100 leave a difference of 20 to be paid; a negative
    // difference is owed to the customer.
    QJsonObject record{{"id", s.nextId("exc")},
                       {"createdAt", nowIso()},
                       {"returnTotal", backTotal},
                       {"newTotal", newTotal},
                       {"difference", newTotal - backTotal},
                       {"items", sold}};
    for (const char* key : {"paymentMethodId", "refundMethodId"})
        if (body.contains(key) && !body.value(key).isNull()) record.insert(key, idText(body.value(key)));
    QJsonArray exchanges = sale.value("exchanges").toArray();
    exchanges.append(record);
    sale.insert("exchanges", exchanges);
    s.put(c.orgId, _sales, sale);
    return Response::json(sale, 201);
}

// Takes returned pieces back into the sale, newest returns first; a return left without lines
// goes, and each return's total loses what its pieces were worth.
Response _undoReturn(DevServer& s, const Request& r, const Context& c) {
    // Checks every entry first and then takes the pieces out of the returns in a second pass, so a
    // refusal halfway through the list changes nothing.
    auto row = s.get(c.orgId, _sales, c.params.value(0));
    if (!row) return Response::error(404, "Sale not found");
    QJsonObject sale = *row;
    const QJsonValue entries = r.object().value("items");
    if (!entries.isArray() || entries.toArray().isEmpty())
        return Response::error(422, "An undo needs at least one line");
    const QHash<QString, qint64> returned = _returned(sale);
    QHash<QString, qint64> asked;
    QList<std::pair<QJsonObject, qint64>> lines;
    for (const QJsonValue& v : entries.toArray()) {
        const QJsonObject entry = v.toObject();
        const QString id = idText(entry.value("orderItemId"));
        const auto item = _itemOf(sale, id);
        if (!item) return Response::error(422, QStringLiteral("Unknown sale line %1").arg(id));
        const auto quantity = _wholeQuantity(entry.value("quantity"));
        if (!quantity) return Response::error(422, "Every line needs a whole quantity of at least 1");
        asked[id] += *quantity;
        // The limit is what was returned in all, not what one return holds, since an undo may
        // reach over several returns. Entries for the same line count together, as in _backLines.
        if (asked.value(id) > returned.value(id, 0))
            return Response::error(
                422, QStringLiteral("Only %1 of line %2 were returned").arg(returned.value(id, 0)).arg(id));
        lines.append({*item, *quantity});
    }

    QJsonArray returns = sale.value("returns").toArray();
    const QString locationId = idText(sale.value("locationId"));
    for (const auto& [item, quantity] : lines) {
        const QString id = idText(item.value("id"));
        const double piece = _pieceValue(item);
        qint64 left = quantity;
        // Both loops run from the end, which takes the newest first and lets an element be removed
        // without shifting those still to be visited. With returns of 2 and then 3 pieces, undoing
        // 4 takes 3 from the newer and 1 from the older, which keeps 1.
        for (qsizetype ri = returns.size() - 1; ri >= 0 && left > 0; --ri) {
            QJsonObject ret = returns.at(ri).toObject();
            QJsonArray items = ret.value("items").toArray();
            for (qsizetype ei = items.size() - 1; ei >= 0 && left > 0; --ei) {
                QJsonObject e = items.at(ei).toObject();
                if (idText(e.value("orderItemId")) != id) continue;
                const qint64 take = std::min(left, _pieces(e.value("quantity")));
                left -= take;
                // Takes off the same value per piece that _backLines put in, so the total shrinks
                // in step with the pieces left.
                ret.insert("total", _num(ret.value("total")) - double(take) * piece);
                e.insert("quantity", _num(e.value("quantity")) - double(take));
                if (_pieces(e.value("quantity")) <= 0)
                    items.removeAt(ei);
                else
                    items.replace(ei, e);
            }
            // The item list is a copy and has to go back into the return, and the return into the
            // list, for the change to count. A return that still has other lines stays.
            ret.insert("items", items);
            if (items.isEmpty())
                returns.removeAt(ri);
            else
                returns.replace(ri, ret);
        }
        // The pieces are with the customer again, so they leave the stock that the return had put
        // them back into. This is done once per request entry, however many returns it was taken
        // from.
        if (item.contains("variantId") && !item.value("variantId").isNull())
            addStock(s, c.orgId, idText(item.value("variantId")), locationId, -double(quantity));
    }
    sale.insert("returns", returns);
    // Needs the shortened returns in place; with none left the sale is "completed" again.
    sale.insert("status", _statusAfterReturns(sale));
    s.put(c.orgId, _sales, sale);
    return Response::json(sale, 200);
}

// The demo shop's sales history lives only in the development server's own process: the suites
// count the sales they make and start from a shop without any.
void _ensureDemoSales(DevServer& s, const QString& orgId) {
    // Anywhere but in the demo process this does nothing. The stored demo sales come first and go
    // in front, so the generated ones follow them and can take over a cashier from them.
    if (!inDemoProcess()) return;
    useDemoSales(s, orgId);
    useGeneratedSalesToday(s, orgId);
}

// Each route brings the history in before its own work. A new sale is numbered by the count of
// sales, and a return or a detail may be asked of a sale from the history, so both need it in
// place.
void _register(DevServer& s) {
    s.route("POST", "/sales", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoSales(s, c.orgId);
        return _create(s, r, c);
    });
    s.route("POST", "/sales/:id/return", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoSales(s, c.orgId);
        return _return(s, r, c);
    });
    s.route("POST", "/sales/:id/exchange", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoSales(s, c.orgId);
        return _exchange(s, r, c);
    });
    s.route("POST", "/sales/:id/undo-return", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoSales(s, c.orgId);
        return _undoReturn(s, r, c);
    });

    // The newest first, optionally of one location.
    s.route("GET", "/sales", [](DevServer& s, const Request& r, const Context& c) {
        _ensureDemoSales(s, c.orgId);
        const QString location = r.query.value("locationId");
        const QJsonArray& all = s.collection(c.orgId, _sales);
        QJsonArray rows;
        // Walks backwards, so newest means last recorded; the times are not compared. An empty
        // location means all of them.
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            const QJsonObject sale = all.at(i).toObject();
            if (!location.isEmpty() && idText(sale.value("locationId")) != location) continue;
            rows.append(sale);
        }
        // A limit without a page asks just for the newest few, so the rows are cut from the end of
        // the reversed list. A limit of 0, or one that is not a number, cuts nothing.
        if (!r.query.contains("page") && r.query.contains("limit")) {
            const int limit = r.query.value("limit").toInt();
            while (limit > 0 && rows.size() > limit)
                rows.removeLast();
        }
        return paged(r, rows);
    });
    s.route("GET", "/sales/:id", [](DevServer& s, const Request&, const Context& c) {
        _ensureDemoSales(s, c.orgId);
        const auto row = s.get(c.orgId, _sales, c.params.value(0));
        return row ? Response::json(*row) : Response::error(404, "Sale not found");
    });
}

ModuleRegistration _reg("sales", _register);

} // namespace

void useDemoSales(DevServer& s, const QString& orgId) {
    // Once per loading of the demo data: the marker goes with the data when the demo is reset.
    QJsonArray& marker = s.collection(orgId, "_demo-sales-used");
    // A marker is used because the sales themselves cannot tell: the collection may hold new sales
    // or be empty either way.
    if (!marker.isEmpty()) return;
    marker.append(true);
    QJsonArray& sales = s.collection(orgId, _sales);
    // Works on a copy, so the stored demo sales stay unchanged. The shop's own sales are added
    // behind them and the result replaces the collection, which keeps the history older in the
    // order the list relies on.
    QJsonArray demo = s.collection(orgId, "demo-sales");
    for (const QJsonValue& v : sales)
        demo.append(v);
    sales = demo;
}

} // namespace kestrova::dev
