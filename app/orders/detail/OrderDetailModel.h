#pragma once

// What the order detail and the order editor read out of an order: the payments that count, what
// is still due, the text of a history event, the dialler link of a phone, and which recipe view a
// bouquet line gets. Pure functions over the service's JSON.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

// The order's payments that were really taken: failed and refunded ones paid nothing.
QList<QJsonObject> orderCountedPayments(const QJsonObject& order);
// Every payment of the order, in order: failed and refunded ones stay listed, marked as such.
QList<QJsonObject> orderPayments(const QJsonObject& order);
// The mark of a payment that took no money ("failed", "refunded"): its text; empty for the rest.
QString orderPaymentMark(const QJsonObject& payment);
// What the detail asks for on completion: the lists' left-to-pay (nothing for a "paid" order,
// else the total less the counted payments, never below 0).
double orderDetailDue(const QJsonObject& order);

// One line of the history: the status change as "from → to" (or the new status alone), the
// created and note events by name, any other type with its "_" read as spaces; then a line break
// and the trimmed note when there is one.
QString orderEventText(const QJsonObject& event);

// "tel:" with a leading "+" when the phone starts with one, then the phone's digits alone; empty
// when the phone has no digit.
QString orderPhoneLink(const QString& phone);

// The stems a bouquet line shows: a ready bouquet by its product, a listing's bouquet by its
// listing, with the composition the line was sold with (a list, or undefined).
struct OrderRecipeSource {
    QString productId; // set for a ready bouquet
    QString listingId; // set for a bouquet sold from a listing
    QJsonValue composition;
};
std::optional<OrderRecipeSource> orderRecipeSource(const QJsonObject& item);

// The bouquet views the detail embeds, which the bouquets section offers once it has them: the
// stems of one line, and the AI-generated bouquets of an order. Without them nothing is shown.
struct OrderBouquetViews {
    std::function<QWidget*(const OrderRecipeSource&)> recipe;
    std::function<QWidget*(const QString& orderId)> generated;
};
const OrderBouquetViews& orderBouquetViews();
// Puts `views` in place and returns the ones it replaces (tests put theirs in and back).
OrderBouquetViews registerOrderBouquetViews(OrderBouquetViews views);

} // namespace kestrova
