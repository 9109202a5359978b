#pragma once

// What of a sale can still be given back or taken back, worked out from the sale record alone,
// and the bodies of the three writes that act on it: a return, an exchange and an undone return.
//
// Quantities of sold and returned lines are whole pieces: the fraction of a quantity is cut off
// toward zero. Ids are compared as text, so an item id sent as 17 and a returned "orderItemId" of
// "17" are the same line.

#include "core/Item.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

// One sold line that can still be returned; made only by returnableLines.
class ReturnableLine {
public:
    const QString& orderItemId() const { return _orderItemId; }
    const QString& variantId() const { return _variantId; }
    const QString& title() const { return _title; }
    int max() const { return _max; } // at least 1
    // The line's "total" spread over its sold "quantity", unrounded (0 for a quantity of 0): what
    // one returned piece is worth after the line's discounts.
    double unitPrice() const { return _unitPrice; }

private:
    friend QList<ReturnableLine> returnableLines(const QJsonObject& sale);
    ReturnableLine(QString orderItemId, QString variantId, QString title, int max, double unitPrice)
        : _orderItemId(std::move(orderItemId)), _variantId(std::move(variantId)), _title(std::move(title)),
          _max(max), _unitPrice(unitPrice) {}

    QString _orderItemId;
    QString _variantId;
    QString _title;
    int _max;
    double _unitPrice;
};

// The sale's lines with a variant and with pieces left after its returns, in the order of its
// items. Returned entries that name no item are counted and ignored.
QList<ReturnableLine> returnableLines(const QJsonObject& sale);

// Chosen quantities per order item id; a line without an entry has 0.
using LineQuantities = QHash<QString, int>;

// The sum of unit price × chosen quantity: what the chosen pieces are worth, unrounded.
double returnValue(const QList<ReturnableLine>& lines, const LineQuantities& qty);

// The body posted to "/sales/<id>/return": "reason", "refundMethodId" (only when given),
// "clientId" and "items", one {"orderItemId", "variantId", "quantity"} per line chosen above 0.
QJsonObject returnBody(const QString& reason, const std::optional<QString>& refundMethodId,
                       const QString& clientId, const QList<ReturnableLine>& lines,
                       const LineQuantities& qty);

// The refund method a return starts with: the first payment's method when the sale has payments
// (none when that payment names none), else the first of the shop's payment methods, else none.
std::optional<QString> defaultRefundMethod(const QJsonObject& sale);

// The reasons a return can give, in the order they are offered, and the key of each one's text.
const QStringList& returnReasons();
QString returnReasonKey(const QString& reason);

// ---- exchange ----

// A new item of an exchange: the catalog's variant as it was when picked, and how many (1 to 999).
struct ExchangeItem {
    Item item;
    int quantity = 1;
};

// The new items' catalog prices × quantities.
double exchangeNewTotal(const QList<ExchangeItem>& added);

// The body posted to "/sales/<id>/exchange": "returnItems" (the lines given back above 0),
// "newItems" ({"variantId", "quantity", "unitPrice"} each) and, by the side the difference lies
// on, "paymentMethodId" (the customer pays) or "refundMethodId" (the shop refunds), each only when
// set. An even exchange names no method.
QJsonObject exchangeBody(const QList<ReturnableLine>& lines, const LineQuantities& back,
                         const QList<ExchangeItem>& added, const std::optional<QString>& payMethodId,
                         const std::optional<QString>& refundMethodId);

// ---- undone returns ----

// One sold line with returned pieces: all the sale's returns of it added up (not capped by what
// was sold); lines without a variant are included.
struct ReturnedLine {
    QString orderItemId;
    QString title;
    int returned = 0; // at least 1
};

// The sale's returned lines in the order of its items; returned entries that name no item are
// left out.
QList<ReturnedLine> returnedLines(const QJsonObject& sale);

// The body posted to "/sales/<id>/undo-return": "items", one {"orderItemId", "quantity"} per line
// chosen above 0, and nothing else.
QJsonObject undoBody(const QList<ReturnedLine>& lines, const LineQuantities& qty);

} // namespace kestrova
