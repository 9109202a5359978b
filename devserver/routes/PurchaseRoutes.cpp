// Suppliers and purchase orders: the supplier list, the order list (newest first) and one order,
// the creation of an order (numbered "PO-000N", a draft, its totals and units, its extra costs
// spread over the lines), receiving all or part of it into stock at the order's location (each
// receipt a stock movement, the variants' costs and, with a margin, prices set from the landed
// cost, one entry on the supplier's ledger), cancelling, unposting, deleting a draft and the
// spreadsheet export. A product ordered before it was in the catalog enters the catalog when it
// is first received.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/StoreRoutes.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrova::dev {

namespace {

// Orders and ledger entries are plain JSON rows, kept per shop under these two names. An order
// goes from draft to partial or received and, by unposting, back to draft; a draft or partial
// order can also end as canceled. The handlers finish checking a request before they touch stock,
// catalog or ledger, since no step here rolls anything back. They change a copy of the stored row,
// so a change lasts only once it is put back.
const QString _orders = QStringLiteral("purchase_orders");
const QString _ledger = QStringLiteral("supplier_ledger");

// Accepts a JSON number or a text such as "12.5". Null, a missing field, a text that does not
// parse and a text like "inf" all count as 0, so callers that need a positive value test for > 0
// instead of looking for an error.
double _poNum(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

// The shop's rows whose fields equal the request's values of `filters` (those it gives).
QJsonArray _poMatching(DevServer& s, const Request& r, const QString& orgId, const QString& collection,
                       const QStringList& filters) {
    QJsonArray out;
    for (const QJsonValue& v : s.collection(orgId, collection)) {
        const QJsonObject row = v.toObject();
        // A filter the request does not carry leaves the row alone; those it carries must all
        // match, compared as text. The kept rows stay in the order of the collection.
        bool keep = true;
        for (const QString& f : filters)
            if (r.query.contains(f)) keep = keep && idText(row.value(f)) == r.query.value(f);
        if (keep) out.append(row);
    }
    return out;
}

// Landed costs, prices and ledger amounts are in this currency. Creating and receiving both ask
// here, so that an order's currency is compared with the same base both times; a shop without a
// currency falls back to UZS.
QString _poShopCurrency(DevServer& s, const QString& orgId) {
    const QString code = organization(s, orgId).value("currency").toString();
    return code.isEmpty() ? QStringLiteral("UZS") : code;
}

// Gives the id and name to copy into an order, so a later renaming does not reach orders already
// made. An empty id and an unknown row both give an empty object, which _poCreate stores as null.
QJsonObject _poNamed(DevServer& s, const QString& orgId, const QString& collection, const QString& id) {
    if (id.isEmpty()) return {};
    const auto row = s.get(orgId, collection, id);
    if (!row) return {};
    return {{"id", row->value("id")}, {"name", row->value("name")}};
}

// The share of each line in the extra costs: by quantity or by goods value, equally when the basis
// of the mode is 0 over all lines. Unrounded, as the service keeps it.
QList<double> _poSpread(const QJsonArray& lines, const QJsonArray& extras) {
    // One share per line, in the order of the lines and in the order's currency. Each extra cost
    // adds its own part, so the shares of a line sum up over all extras, whatever the mode of
    // each.
    QList<double> shares(lines.size(), 0.0);
    if (lines.isEmpty()) return shares;
    for (const QJsonValue& ev : extras) {
        const QJsonObject extra = ev.toObject();
        const double amount = _poNum(extra.value("amount"));
        const bool byValue = extra.value("mode").toString() == "by_value";
        QList<double> basis;
        double sum = 0;
        for (const QJsonValue& lv : lines) {
            const QJsonObject l = lv.toObject();
            // Every mode other than "by_value" is spread by quantity, a missing mode included.
            const double b = byValue ? _poNum(l.value("total")) : _poNum(l.value("quantityOrdered"));
            basis.append(b);
            sum += b;
        }
        // With line totals of 300 and 100, an extra of 40 by value gives 40 * 300 / 400 = 30 and
        // 10. If both lines cost nothing, the sum is 0 and each gets 40 / 2 = 20, which avoids
        // dividing by 0 and still places the whole amount.
        for (qsizetype i = 0; i < lines.size(); ++i)
            shares[i] += sum > 0 ? amount * basis[i] / sum : amount / double(lines.size());
    }
    return shares;
}

// Continues from the highest number in use instead of counting the orders, so deleting an older
// draft cannot lead to a number that another order still has. It has to run before the new order
// is appended.
QString _poNextNumber(DevServer& s, const QString& orgId) {
    qint64 top = 0;
    for (const QJsonValue& v : s.collection(orgId, _orders)) {
        const QString number = v.toObject().value("number").toString();
        // The text after "PO-" is read as a number: "PO-0041" gives 41. A tail that is not a
        // number gives 0 and leaves the top as it was.
        if (number.startsWith("PO-")) top = std::max(top, number.mid(3).toLongLong());
    }
    // Padded with zeros to four digits: 41 becomes "PO-0042". The width is a minimum, so 9999 is
    // followed by "PO-10000".
    return QStringLiteral("PO-%1").arg(top + 1, 4, 10, QLatin1Char('0'));
}

// The catalog variant of a received new product: a product of its own with one variant.
QString _poNewProduct(DevServer& s, const QString& orgId, const QJsonObject& line) {
    // The id is returned to the caller, which has to write it into the order's line; without that
    // the next receipt of the same line would make a second product.
    const QString variantId = s.nextId("v-po");
    // Price and cost start from the line's own values, in the order's currency as they were sent.
    // _poReceive replaces the cost right afterwards with the landed cost and, when a margin is
    // given, the price too. The inventory starts empty because the movement that follows brings in
    // the stock.
    const QJsonObject variant{{"id", variantId},
                              {"name", QJsonValue::Null},
                              {"sku", line.value("newProductSku").isString() ? line.value("newProductSku")
                                                                             : QJsonValue(QJsonValue::Null)},
                              {"price", _poNum(line.value("newProductPrice"))},
                              {"costPrice", _poNum(line.value("costPrice"))},
                              {"isActive", true},
                              {"attributes", QJsonObject{}},
                              {"inventory", QJsonArray{}}};
    s.collection(orgId, "products")
        .append(QJsonObject{{"id", s.nextId("p-po")},
                            {"name", line.value("newProductName")},
                            {"hasVariants", false},
                            {"isActive", true},
                            {"isService", false},
                            {"productType", "physical"},
                            {"imageUrl", QJsonValue::Null},
                            {"images", QJsonArray{}},
                            {"attributes", QJsonObject{}},
                            {"variants", QJsonArray{variant}}});
    return variantId;
}

// The part of a variant that an order line shows, copied so that the line can be displayed without
// the catalog. An unknown variant gives an empty object, and _poCreate uses that as its check that
// the variant exists.
QJsonObject _poVariant(DevServer& s, const QString& orgId, const QString& variantId) {
    const auto ref = findVariant(s, orgId, variantId);
    if (!ref) return {};
    const QJsonObject p = productAt(s, orgId, *ref);
    const QJsonObject v = variantAt(s, orgId, *ref);
    return {{"id", v.value("id")},
            {"name", v.value("name")},
            {"sku", v.value("sku")},
            {"product", QJsonObject{{"id", p.value("id")}, {"name", p.value("name")}}}};
}

// Builds the whole order in memory and appends it in one step at the end, so a refused line leaves
// no half-made order behind. Stock and the supplier's ledger are not touched here; that is left to
// _poReceive.
Response _poCreate(DevServer& s, const Request& r, const Context& c) {
    const QJsonObject body = r.object();
    const QJsonArray items = body.value("items").toArray();
    if (items.isEmpty()) return Response::error(422, "Add at least one item");
    const QString base = _poShopCurrency(s, c.orgId);
    const QString currency =
        body.value("currency").toString().isEmpty() ? base : body.value("currency").toString();
    const double rate = _poNum(body.value("exchangeRate"));
    // The test is written as !(rate > 0) so that a missing or unreadable rate, which _poNum turns
    // into 0, is refused along with a negative one. An order in the shop's own currency needs no
    // rate.
    if (currency != base && !(rate > 0))
        return Response::error(422, "A foreign currency needs an exchange rate above 0");
    // The order's id first: a test that scripts an answer for its path can tell it in advance.
    const QString orderId = s.nextId("po");

    QJsonArray lines;
    double total = 0, units = 0;
    for (const QJsonValue& v : items) {
        const QJsonObject item = v.toObject();
        const double qty = _poNum(item.value("quantityOrdered"));
        const double cost = _poNum(item.value("costPrice"));
        // A positive quantity matters later as well: receiving divides a line's extra cost by the
        // quantity ordered.
        if (!(qty > 0)) return Response::error(422, "Every line needs a quantity above 0");
        QJsonObject line{{"id", s.nextId("poi")},
                         {"quantityOrdered", qty},
                         {"quantityReceived", 0},
                         {"costPrice", cost},
                         {"total", qty * cost}};
        // A line names either a catalog variant or a product that is not in the catalog yet. With
        // a variant id the fields of a new product are ignored.
        const QString variantId = idText(item.value("variantId"));
        if (!variantId.isEmpty()) {
            const QJsonObject variant = _poVariant(s, c.orgId, variantId);
            if (variant.isEmpty()) return Response::error(422, "Unknown variant " + variantId);
            line.insert("variantId", variantId);
            line.insert("variant", variant);
        } else {
            const QString name = item.value("newProductName").toString().trimmed();
            if (name.isEmpty()) return Response::error(422, "A line needs a variant or a new product's name");
            // An explicit null with no "variantId" marks the line as a new product. _poReceive
            // finds the id empty and then creates the product from the three newProduct fields
            // kept here.
            line.insert("variant", QJsonValue::Null);
            line.insert("newProductName", name);
            if (item.contains("newProductSku")) line.insert("newProductSku", item.value("newProductSku"));
            line.insert("newProductPrice", _poNum(item.value("newProductPrice")));
        }
        total += qty * cost;
        units += qty;
        lines.append(line);
    }
    // The extras are spread only after all lines are built, because each share depends on the sum
    // over all of them.
    const QJsonArray extras = body.value("extraCosts").toArray();
    double extraTotal = 0;
    for (const QJsonValue& e : extras)
        extraTotal += _poNum(e.toObject().value("amount"));
    const QList<double> shares = _poSpread(lines, extras);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonObject line = lines.at(i).toObject();
        // The share is for the whole line, not for one unit; _poLanded divides it by the quantity
        // ordered.
        line.insert("extraCost", shares[i]);
        lines.replace(i, line);
    }

    // Both ids are kept as they were sent, even when no such row is found; in that case only the
    // "location" or "supplier" object next to it is null.
    const QString locationId = idText(body.value("locationId"));
    const QString supplierId = idText(body.value("supplierId"));
    const QJsonObject supplier = _poNamed(s, c.orgId, "suppliers", supplierId);
    const QJsonObject location = _poNamed(s, c.orgId, "locations", locationId);
    // "total" holds the goods alone, with the extra costs apart in "extraCostsTotal", both in the
    // order's currency. Goods of 1000 with 50 of freight are kept as 1000 and 50, not as 1050. A
    // rate sent along with the shop's own currency is dropped in favour of 1.
    QJsonObject order{
        {"id", orderId},
        {"number", _poNextNumber(s, c.orgId)},
        {"status", "draft"},
        {"locationId", locationId},
        {"location", location.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(location)},
        {"supplierId", supplierId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(supplierId)},
        {"supplier", supplier.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(supplier)},
        {"currency", currency},
        {"exchangeRate", currency != base ? rate : 1.0},
        {"total", total},
        {"extraCostsTotal", extraTotal},
        {"extraCosts", extras},
        {"unitsCount", units},
        {"notes", body.value("notes").isString() ? body.value("notes") : QJsonValue(QJsonValue::Null)},
        {"expectedAt",
         body.value("expectedAt").isString() ? body.value("expectedAt") : QJsonValue(QJsonValue::Null)},
        {"createdAt", nowIso()},
        {"items", lines}};
    s.collection(c.orgId, _orders).append(order);
    return Response::json(order, 201);
}

// Sets a variant's cost and, when given, its price.
void _poPriceVariant(DevServer& s, const QString& orgId, const QString& variantId, double cost,
                     std::optional<double> price) {
    // A variant that is no longer in the catalog is passed over without an error.
    const auto ref = findVariant(s, orgId, variantId);
    if (!ref) return;
    QJsonArray& products = s.collection(orgId, "products");
    QJsonObject product = products.at(ref->product).toObject();
    QJsonArray variants = product.value("variants").toArray();
    // JSON values are copies, so the change has to be written back from the inside out: variant
    // into the list, list into the product, product into the collection. Leaving out one of these
    // steps loses the change.
    QJsonObject variant = variants.at(ref->variant).toObject();
    variant.insert("costPrice", cost);
    if (price) variant.insert("price", *price);
    variants.replace(ref->variant, variant);
    product.insert("variants", variants);
    products.replace(ref->product, product);
}

// Changes the stock and records the change together, so the history can explain the stock. The
// quantity is signed: receiving passes a positive one, unposting a negative one. With 10 in stock,
// -4 is recorded as 10 before and 6 after.
void _poMovement(DevServer& s, const Context& c, const QJsonObject& order, const QString& variantId,
                 const QString& type, double quantity) {
    const QString locationId = idText(order.value("locationId"));
    const QJsonObject user = publicUser(s, c.userId, c.orgId);
    // Has to be read before addStock, or the record would show the new stock as the old one.
    const double before = stockOf(s, c.orgId, variantId, locationId);
    addStock(s, c.orgId, variantId, locationId, quantity);
    s.collection(c.orgId, "stock_movements")
        .append(QJsonObject{{"id", s.nextId("mv")},
                            {"variantId", variantId},
                            {"locationId", locationId},
                            {"type", type},
                            {"quantity", quantity},
                            {"quantityBefore", before},
                            {"quantityAfter", before + quantity},
                            {"referenceId", order.value("id")},
                            {"notes", order.value("number")},
                            {"createdAt", nowIso()},
                            {"user", QJsonObject{{"id", user.value("id")}, {"name", user.value("name")}}}});
}

// The landed cost of one unit of a line in the shop's currency: its cost with its share of the
// extra costs, at the order's rate.
double _poLanded(const QJsonObject& order, const QJsonObject& line, const QString& base) {
    // A cost of 10 for 5 units with an extra share of 20 gives 10 + 20 / 5 = 14 per unit; at a
    // rate of 100 that is 1400. The share is divided by the quantity ordered, not by the quantity
    // received, so a partial receipt of 2 units bears only 2 * 4 of the extras.
    const double ordered = _poNum(line.value("quantityOrdered"));
    const double unit =
        _poNum(line.value("costPrice")) + (ordered > 0 ? _poNum(line.value("extraCost")) / ordered : 0);
    const QString currency = order.value("currency").toString();
    const double rate = _poNum(order.value("exchangeRate"));
    // No conversion when the order is in the shop's currency, names none or has no usable rate.
    return currency.isEmpty() || currency == base || !(rate > 0) ? unit : unit * rate;
}

// Receiving: the quantities of "items" ({"itemId", "quantityReceived"}, each added to what was
// received) or, without items, everything still open. Each unit goes into stock with a movement,
// the variant's cost becomes its landed cost and, with "marginPct", its price that cost times
// (1 + margin), rounded; the supplier's ledger gets one purchase entry of the goods received.
Response _poReceive(DevServer& s, const Request& r, const Context& c) {
    // Runs in three stages: check the order and the request, work out how much to take per line,
    // then move stock and set costs line by line. Everything that can be refused is refused before
    // the third stage. Draft and partial orders can be received.
    const QString id = c.params.value(0);
    std::optional<QJsonObject> found = s.get(c.orgId, _orders, id);
    if (!found) return Response::error(404, "Purchase order not found");
    QJsonObject order = *found;
    const QString status = order.value("status").toString();
    if (status == "canceled") return Response::error(409, "The order is canceled");
    if (status == "received") return Response::error(409, "The order is received already");
    const QJsonObject body = r.object();
    std::optional<double> margin;
    if (body.contains("marginPct")) {
        const QJsonValue m = body.value("marginPct");
        // The margin is used as a fraction: 0.25 on a landed cost of 1000 gives a price of 1250. A
        // margin sent as text is refused, and so are 0 and null; to keep the price as it is, the
        // field has to be left out.
        if (!m.isDouble() || !std::isfinite(m.toDouble()) || !(m.toDouble() > 0))
            return Response::error(422, "marginPct must be a number above 0");
        margin = m.toDouble();
    }
    QJsonArray lines = order.value("items").toArray();
    // One quantity per line, matched by index. Both ways of asking fill it, so the stage that
    // moves stock does not care which was used.
    QList<double> take(lines.size(), 0.0);
    const QJsonArray items = body.value("items").toArray();
    // A missing "items" and an empty list mean the same: take what is left of every line. With 10
    // ordered and 4 received that is 6; a line received beyond its order gives 0, not a negative
    // quantity.
    if (items.isEmpty()) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject line = lines.at(i).toObject();
            take[i] =
                std::max(0.0, _poNum(line.value("quantityOrdered")) - _poNum(line.value("quantityReceived")));
        }
    } else {
        for (const QJsonValue& v : items) {
            const QJsonObject item = v.toObject();
            const QJsonValue q = item.value("quantityReceived");
            if (!q.isDouble() || !std::isfinite(q.toDouble()))
                return Response::error(422, "quantityReceived must be a number");
            if (q.toDouble() < 0) return Response::error(422, "quantityReceived must not be negative");
            // Lines are found by their own id, not by variant, since two lines may order the same
            // variant.
            qsizetype at = -1;
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (idText(lines.at(i).toObject().value("id")) == idText(item.value("itemId"))) at = i;
            if (at < 0) return Response::error(422, "Unknown line " + idText(item.value("itemId")));
            // Added instead of set, so two entries for the same line count together: 2 and 3 take
            // 5. The quantity is not held to what is open, so more than ordered can be received.
            take[at] += q.toDouble();
        }
    }
    // Single entries of 0 are allowed, but a receipt that takes nothing at all is refused.
    // Otherwise it would change the status and leave an empty ledger entry.
    if (std::none_of(take.begin(), take.end(), [](double q) { return q > 0; }))
        return Response::error(422, "Nothing to receive");

    const QString base = _poShopCurrency(s, c.orgId);
    double value = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!(take[i] > 0)) continue;
        QJsonObject line = lines.at(i).toObject();
        QString variantId = idText(line.value("variantId"));
        // The line remembers the variant made for it, so a second partial receipt finds it in the
        // catalog and adds to its stock.
        if (variantId.isEmpty() || !findVariant(s, c.orgId, variantId)) {
            variantId = _poNewProduct(s, c.orgId, line);
            line.insert("variantId", variantId);
            line.insert("variant", _poVariant(s, c.orgId, variantId));
        }
        // The variant has to exist before this point, as both the movement and the new cost refer
        // to its id.
        _poMovement(s, c, order, variantId, "purchase", take[i]);
        const double landed = _poLanded(order, line, base);
        // Cost and price are each rounded from the unrounded landed cost. With 10.4 and a margin
        // of 0.5 the cost becomes 10 and the price round(15.6) = 16; starting from the rounded
        // cost would give 15.
        _poPriceVariant(s, c.orgId, variantId, std::round(landed),
                        margin ? std::optional<double>(std::round(landed * (1 + *margin))) : std::nullopt);
        // Summed unrounded and rounded once in the ledger entry: 3 units at 10.4 make 31.2 and are
        // entered as 31, where rounding each unit first would give 30.
        value += landed * take[i];
        line.insert("quantityReceived", _poNum(line.value("quantityReceived")) + take[i]);
        lines.replace(i, line);
    }
    // Looks at all lines, not only those of this receipt, because an earlier receipt may have
    // completed the others. More than ordered also counts as complete.
    bool all = true;
    for (const QJsonValue& v : lines) {
        const QJsonObject line = v.toObject();
        if (_poNum(line.value("quantityReceived")) < _poNum(line.value("quantityOrdered"))) all = false;
    }
    order.insert("items", lines);
    order.insert("status", all ? "received" : "partial");
    order.insert("receivedAt", nowIso());
    s.put(c.orgId, _orders, order);
    const QString supplierId = idText(order.value("supplierId"));
    // Every receipt adds an entry of its own, with the order's id as reference; _poUnpost finds
    // them by that id. The amount is in the shop's currency. An order without a supplier has no
    // ledger to write to.
    if (!supplierId.isEmpty())
        s.collection(c.orgId, _ledger)
            .append(QJsonObject{{"id", s.nextId("sl")},
                                {"supplierId", supplierId},
                                {"type", "purchase"},
                                {"amount", std::round(value)},
                                {"referenceId", id},
                                {"number", order.value("number")},
                                {"createdAt", nowIso()}});
    return Response::json(order);
}

// Changes the status and nothing else. The order stays in the list, and _poReceive refuses it from
// then on.
Response _poCancel(DevServer& s, const Request&, const Context& c) {
    std::optional<QJsonObject> found = s.get(c.orgId, _orders, c.params.value(0));
    if (!found) return Response::error(404, "Purchase order not found");
    const QString status = found->value("status").toString();
    if (status == "canceled") return Response::error(409, "The order is canceled already");
    if (status == "received") return Response::error(409, "A received order is unposted, not canceled");
    found->insert("status", "canceled");
    s.put(c.orgId, _orders, *found);
    return Response::json(*found);
}

// Undoing the receiving: the received units leave stock again, the order's ledger entries go, and
// the order is a draft again. Costs and prices stay as receiving set them.
Response _poUnpost(DevServer& s, const Request&, const Context& c) {
    // Reverses what _poReceive did to stock and ledger, however many receipts it took, because
    // each line holds the sum of what was received.
    const QString id = c.params.value(0);
    std::optional<QJsonObject> found = s.get(c.orgId, _orders, id);
    if (!found) return Response::error(404, "Purchase order not found");
    QJsonObject order = *found;
    if (order.value("status").toString() != "received")
        return Response::error(409, "Only a received order can be unposted");
    QJsonArray lines = order.value("items").toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonObject line = lines.at(i).toObject();
        const double received = _poNum(line.value("quantityReceived"));
        const QString variantId = idText(line.value("variantId"));
        // The stock goes back through a movement of its own type, so the history shows both the
        // purchase and its undoing. The earlier movements are kept.
        if (received > 0 && !variantId.isEmpty())
            _poMovement(s, c, order, variantId, "purchase_unpost", -received);
        // Back to 0, so that the next receiving finds the full quantity open again. The line keeps
        // its variant id, so a product that entered the catalog with the first receipt is used
        // again and not created twice.
        line.insert("quantityReceived", 0);
        lines.replace(i, line);
    }
    order.insert("items", lines);
    order.insert("status", "draft");
    order.remove("receivedAt");
    s.put(c.orgId, _orders, order);
    QJsonArray& ledger = s.collection(c.orgId, _ledger);
    // Goes from the end, as removing an entry shifts those behind it. All entries with this
    // reference go, so an order received in three parts loses three.
    for (qsizetype i = ledger.size() - 1; i >= 0; --i)
        if (idText(ledger.at(i).toObject().value("referenceId")) == id) ledger.removeAt(i);
    return Response::json(order);
}

Response _poDelete(DevServer& s, const Request&, const Context& c) {
    const QString id = c.params.value(0);
    std::optional<QJsonObject> found = s.get(c.orgId, _orders, id);
    if (!found) return Response::error(404, "Purchase order not found");
    // An unposted order is a draft again and can be deleted too. For the other statuses the row
    // has to stay.
    if (found->value("status").toString() != "draft")
        return Response::error(409, "Only a draft can be deleted");
    s.remove(c.orgId, _orders, id);
    return Response::json(QJsonObject{{"id", id}, {"deleted", true}});
}

// The spreadsheet of an order: one demo file for every order (the language asked for is in the
// request log).
Response _poExport(DevServer& s, const Request&, const Context& c) {
    // The order is looked up only to answer 404 for an unknown id; nothing from it goes into the
    // file, which is read from the resources built into the program.
    if (!s.get(c.orgId, _orders, c.params.value(0))) return Response::error(404, "Purchase order not found");
    QFile file(QStringLiteral(":/devserver/static/exports/purchase-order.xlsx"));
    if (!file.open(QIODevice::ReadOnly)) return Response::error(500, "The demo spreadsheet is missing");
    return Response::raw(file.readAll(), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

// The list newest first, without the lines, as the service pages it. "search" finds a part of the
// number or of the supplier's name in any letter case; "from" and "to" ("yyyy-MM-dd", "to" may
// carry a time) bound the local day the order was made.
Response _poList(DevServer& s, const Request& r, const Context& c) {
    // Filters first, sorts next and pages last, so that the pages are cut from the rows that
    // really match.
    QJsonArray rows = _poMatching(s, r, c.orgId, _orders, {"locationId", "status", "supplierId"});
    const QString search = r.query.value("search").trimmed().toLower();
    // Only the first ten characters count, so a time after the day is dropped and "to" includes
    // its whole day. A missing or unreadable date is invalid, and that bound is then not applied.
    const QDate from = QDate::fromString(r.query.value("from").left(10), Qt::ISODate);
    const QDate to = QDate::fromString(r.query.value("to").left(10), Qt::ISODate);
    QList<QJsonObject> sorted;
    for (const QJsonValue& v : rows) {
        QJsonObject row = v.toObject();
        // Removes the lines from this copy only; the stored order keeps them, and the route for
        // one order returns them.
        row.remove("items");
        if (!search.isEmpty()) {
            const QString supplier = row.value("supplier").toObject().value("name").toString().toLower();
            if (!row.value("number").toString().toLower().contains(search) && !supplier.contains(search)) continue;
        }
        const QDate day = QDateTime::fromString(row.value("createdAt").toString(), Qt::ISODate).toLocalTime().date();
        // A row whose creation time cannot be read has no day, so it drops out as soon as either
        // bound is set and shows otherwise.
        if (from.isValid() && (!day.isValid() || day < from)) continue;
        if (to.isValid() && (!day.isValid() || day > to)) continue;
        sorted.append(row);
    }
    // Compares the times as text, which follows time order as long as all of them are written in
    // the same ISO format. Orders with equal times keep the order in which they were added.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value("createdAt").toString() > b.value("createdAt").toString();
    });
    QJsonArray out;
    for (const QJsonObject& row : sorted)
        out.append(row);
    return paged(r, out);
}

// Connects paths to handlers. The part of the path marked ":id" reaches a handler as the first
// entry of c.params.
void _register(DevServer& s) {
    s.route("GET", "/suppliers", [](DevServer& s, const Request& r, const Context& c) {
        return paged(r, s.collection(c.orgId, "suppliers"));
    });
    s.route("GET", "/purchase-orders", _poList);
    s.route("GET", "/purchase-orders/:id", [](DevServer& s, const Request&, const Context& c) {
        const auto order = s.get(c.orgId, _orders, c.params.value(0));
        return order ? Response::json(*order) : Response::error(404, "Purchase order not found");
    });
    s.route("POST", "/purchase-orders", _poCreate);
    s.route("POST", "/purchase-orders/:id/receive", _poReceive);
    s.route("POST", "/purchase-orders/:id/cancel", _poCancel);
    s.route("POST", "/purchase-orders/:id/unpost", _poUnpost);
    s.route("DELETE", "/purchase-orders/:id", _poDelete);
    s.route("GET", "/purchase-orders/:id/export.xlsx", _poExport);
}

// An object at namespace scope is built when the program starts, so the routes are announced
// without a call from elsewhere. It stands after the constants, which are built first within this
// file.
ModuleRegistration _reg("purchasing", _register);

} // namespace

} // namespace kestrova::dev
