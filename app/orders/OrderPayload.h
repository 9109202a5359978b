#pragma once

// The body that creates an order from a cart (POST "/orders"): the form's texts, the delivery
// day, the courier, the order source and the advance, with the cart's lines, discount, custom
// total and pinned group prices.

#include "trade/Cart.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace kestrova {

// What the order form adds to the cart, as typed (the texts are trimmed here).
struct OrderFields {
    QString locationId;
    QString customerName;
    QString customerPhone;
    QString address;           // empty in pickup mode
    std::optional<QDate> date; // the delivery day; sent as its local midnight in UTC
    QString timeSlot;
    QString recipientName;
    QString recipientPhone;
    QString cardText;
    QString notes;
    std::optional<QString> courierId;
    std::optional<QString> source; // the order source's name
    QJsonArray payments;           // the advance: at most one {"paymentMethodId", "amount"}
};

// One line of the body. A plain line names its product and variant; a bouquet line names its
// listing, and its stems ("composition") only when they differ from the recipe.
QJsonObject orderLine(const CartLine& line);

// The whole body. Reads the cart and changes nothing. Optional keys are left out when empty: a
// customer created at the till and not yet sent ("_local") goes by name and phone only.
QJsonObject orderPayload(const Cart& cart, const OrderFields& fields);

} // namespace kestrova
