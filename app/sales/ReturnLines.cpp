/*
 * Works out from a sale's JSON which pieces can still go back and which have come back, and turns
 * the quantities chosen on a screen into request bodies. Both line lists start from one tally of
 * the sale's "returns" by item id, and sold and returned quantities are cut to whole pieces by the
 * same function so that they can be compared. The lines and the LineQuantities map then meet on
 * the order item id. The bodies take the chosen quantities as they are, so the caller keeps each
 * within its line's limit.
 */
#include "sales/ReturnLines.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Store.h"
#include "sales/SaleRecord.h"
#include "trade/ReceiptData.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// No shop sells or returns a billion pieces of one line; the bound keeps absurd figures from
// overflowing the counts.
constexpr double _returnLinesMaxPieces = 1e9;

// The whole pieces of a quantity, the fraction cut off toward zero.
int _returnLinesPieces(const QJsonValue& quantity) {
    const double q = std::trunc(asNum(quantity));
    // The clamp has to come before the cast: converting a double beyond int's range is undefined
    // behaviour, while 1e9 fits. A quantity of 5e12 counts as 1000000000.
    return int(std::clamp(q, -_returnLinesMaxPieces, _returnLinesMaxPieces));
}

// The pieces already returned of each sale item, by its id as text.
QHash<QString, qint64> _returnLinesReturned(const QJsonObject& sale) {
    // The sums are 64-bit because three entries at the bound already make 3e9, more than an int
    // holds.
    QHash<QString, qint64> returned;
    // One item can come up in several returns. A missing key starts at 0, so 2 pieces in one
    // return and 1 in the next add up to 3.
    for (const QJsonObject& r : saleList(sale, QStringLiteral("returns")))
        for (const QJsonObject& entry : saleList(r, QStringLiteral("items")))
            returned[idText(entry.value(QStringLiteral("orderItemId")))] +=
                _returnLinesPieces(entry.value(QStringLiteral("quantity")));
    return returned;
}

// Only an absent field and a JSON null count as not given; 0, false and an empty text do count.
bool _returnLinesGiven(const QJsonValue& v) {
    return !v.isUndefined() && !v.isNull();
}

} // namespace

// Takes the tally off each item's sold pieces: 3 sold and 1 returned leave a line with a maximum
// of 2, while 2.5 sold and 2 returned leave nothing.
QList<ReturnableLine> returnableLines(const QJsonObject& sale) {
    const QHash<QString, qint64> returned = _returnLinesReturned(sale);
    QList<ReturnableLine> out;
    for (const QJsonObject& item : saleList(sale, QStringLiteral("items"))) {
        const QJsonValue variant = item.value(QStringLiteral("variantId"));
        // returnBody and exchangeBody name the variant of each line given back, so an item without
        // one cannot become a line.
        if (!_returnLinesGiven(variant)) continue;
        const QString id = idText(item.value(QStringLiteral("id")));
        const qint64 left =
            _returnLinesPieces(item.value(QStringLiteral("quantity"))) - returned.value(id, 0);
        // More returned than sold makes this negative, and the item drops out just as at 0.
        if (left <= 0) continue;
        const double quantity = asNum(item.value(QStringLiteral("quantity")));
        // Divides by the quantity as sold, fraction included, not by the whole pieces: a total of
        // 50 for 2.5 gives 20 apiece.
        const double unitPrice = quantity == 0 ? 0.0 : asNum(item.value(QStringLiteral("total"))) / quantity;
        out.append(ReturnableLine(id, idText(variant), saleItemTitle(item), int(left), unitPrice));
    }
    return out;
}

// Walks the lines and not the map, so a quantity kept for an id that is not among the lines adds
// nothing. Unit prices of 20 and 7.5 with 2 and 1 pieces chosen give 47.5.
double returnValue(const QList<ReturnableLine>& lines, const LineQuantities& qty) {
    double sum = 0;
    for (const ReturnableLine& line : lines)
        sum += line.unitPrice() * qty.value(line.orderItemId(), 0);
    return sum;
}

QJsonObject returnBody(const QString& reason, const std::optional<QString>& refundMethodId,
                       const QString& clientId, const QList<ReturnableLine>& lines,
                       const LineQuantities& qty) {
    // With nothing chosen this stays an empty array and the body is still built; whether to send
    // it is up to the caller.
    QJsonArray items;
    for (const ReturnableLine& line : lines) {
        const int n = qty.value(line.orderItemId(), 0);
        if (n <= 0) continue;
        items.append(QJsonObject{{QStringLiteral("orderItemId"), line.orderItemId()},
                                 {QStringLiteral("variantId"), line.variantId()},
                                 {QStringLiteral("quantity"), n}});
    }
    QJsonObject body{{QStringLiteral("reason"), reason},
                     {QStringLiteral("clientId"), clientId},
                     {QStringLiteral("items"), items}};
    if (refundMethodId) body.insert(QStringLiteral("refundMethodId"), *refundMethodId);
    return body;
}

std::optional<QString> defaultRefundMethod(const QJsonObject& sale) {
    // Read straight from the array, not through saleList: a first entry that is no object then
    // reads as a payment without a method, instead of being skipped in favour of the second one.
    const QJsonArray payments = sale.value(QStringLiteral("payments")).toArray();
    if (!payments.isEmpty()) {
        const QString id = idText(payments.first().toObject().value(QStringLiteral("paymentMethodId")));
        if (id.isEmpty()) return std::nullopt;
        return id;
    }
    const QList<QJsonObject>& methods = Store::instance().paymentMethods();
    if (methods.isEmpty()) return std::nullopt;
    return idText(methods.first().value(QStringLiteral("id")));
}

// A reason added here needs its own branch in returnReasonKey, or it is shown with the text of
// "other".
const QStringList& returnReasons() {
    static const QStringList reasons{QStringLiteral("not_satisfied"), QStringLiteral("defective"),
                                     QStringLiteral("wrong_item"), QStringLiteral("other")};
    return reasons;
}

QString returnReasonKey(const QString& reason) {
    if (reason == u"not_satisfied") return QStringLiteral("reason_not_satisfied");
    if (reason == u"defective") return QStringLiteral("reason_defective");
    if (reason == u"wrong_item") return QStringLiteral("reason_wrong_item");
    return QStringLiteral("reason_other");
}

double exchangeNewTotal(const QList<ExchangeItem>& added) {
    double sum = 0;
    for (const ExchangeItem& entry : added)
        sum += entry.item.price * entry.quantity;
    return sum;
}

QJsonObject exchangeBody(const QList<ReturnableLine>& lines, const LineQuantities& back,
                         const QList<ExchangeItem>& added, const std::optional<QString>& payMethodId,
                         const std::optional<QString>& refundMethodId) {
    QJsonArray returnItems;
    for (const ReturnableLine& line : lines) {
        const int n = back.value(line.orderItemId(), 0);
        if (n <= 0) continue;
        returnItems.append(QJsonObject{{QStringLiteral("orderItemId"), line.orderItemId()},
                                       {QStringLiteral("variantId"), line.variantId()},
                                       {QStringLiteral("quantity"), n}});
    }
    QJsonArray newItems;
    // The new items go in without a check of their quantity, which ExchangeItem expects to be at
    // least 1. The price sent is the one exchangeNewTotal adds up, so the body and the difference
    // below rest on the same figures.
    for (const ExchangeItem& entry : added)
        newItems.append(QJsonObject{{QStringLiteral("variantId"), entry.item.variantId},
                                    {QStringLiteral("quantity"), entry.quantity},
                                    {QStringLiteral("unitPrice"), entry.item.price}});
    QJsonObject body{{QStringLiteral("returnItems"), returnItems}, {QStringLiteral("newItems"), newItems}};
    // The side of the difference decides which method goes; nothing is rounded before.
    const double diff = exchangeNewTotal(added) - returnValue(lines, back);
    // New items of 60 against 47.5 given back make 12.5, so only the payment method can go in; new
    // items of 38 make -9.5, so only the refund method can.
    if (diff > 0 && payMethodId) body.insert(QStringLiteral("paymentMethodId"), *payMethodId);
    if (diff < 0 && refundMethodId) body.insert(QStringLiteral("refundMethodId"), *refundMethodId);
    return body;
}

// Walks the items and looks each one up in the tally, which is what gives the item order. No
// variant is asked for, since undoBody sends none.
QList<ReturnedLine> returnedLines(const QJsonObject& sale) {
    const QHash<QString, qint64> returned = _returnLinesReturned(sale);
    QList<ReturnedLine> out;
    for (const QJsonObject& item : saleList(sale, QStringLiteral("items"))) {
        const QString id = idText(item.value(QStringLiteral("id")));
        const qint64 count = returned.value(id, 0);
        if (count <= 0) continue;
        // The tally is 64-bit and the line holds an int, so the count is capped before the cast:
        // 3e9 comes out as 1e9.
        out.append(ReturnedLine{id, saleItemTitle(item),
                                int(std::min<qint64>(count, qint64(_returnLinesMaxPieces)))});
    }
    return out;
}

QJsonObject undoBody(const QList<ReturnedLine>& lines, const LineQuantities& qty) {
    QJsonArray items;
    for (const ReturnedLine& line : lines) {
        const int n = qty.value(line.orderItemId, 0);
        if (n <= 0) continue;
        items.append(
            QJsonObject{{QStringLiteral("orderItemId"), line.orderItemId}, {QStringLiteral("quantity"), n}});
    }
    return QJsonObject{{QStringLiteral("items"), items}};
}

} // namespace kestrova
