/*
 * Turns a cart and the form's fields into the JSON body of an order. orderPayload writes the
 * top-level keys and calls orderLine once for each cart line to fill `items`. The form's texts and
 * choices leave their key out when empty, so the body carries no blank strings for them. The cart
 * and the fields are only read.
 */
#include "orders/OrderPayload.h"

#include "core/Format.h"
#include "core/Ids.h"

#include <QDateTime>
#include <QTime>

namespace kestrova {

namespace {

// Blanks at both ends are dropped before the test: " ring twice " is sent as "ring twice", and a
// text of spaces alone adds no key.
void _putOrderText(QJsonObject& body, const char* key, const QString& value) {
    const QString t = value.trimmed();
    if (!t.isEmpty()) body.insert(QLatin1String(key), t);
}

// Unlike the texts, a choice is not trimmed and goes out exactly as it is held.
void _putOrderChoice(QJsonObject& body, const char* key, const std::optional<QString>& value) {
    if (value && !value->isEmpty()) body.insert(QLatin1String(key), *value);
}

} // namespace

QJsonObject orderLine(const CartLine& line) {
    QJsonObject out;
    if (line.isBouquet()) {
        // isBouquet() has to imply a listingId, which is dereferenced here without a test.
        out.insert(QStringLiteral("bouquetListingId"), *line.listingId);
        QString name = line.item.name;
        // A bouquet line has no separate variant key, so the variant joins the name: "Roses" with
        // "Large" becomes "Roses, Large".
        if (!line.item.variantName.isEmpty()) name += QStringLiteral(", ") + line.item.variantName;
        out.insert(QStringLiteral("productName"), name);
    } else {
        out.insert(QStringLiteral("productId"), line.item.productId);
        out.insert(QStringLiteral("variantId"), line.item.variantId);
        out.insert(QStringLiteral("productName"), line.item.name);
        if (!line.item.variantName.isEmpty())
            out.insert(QStringLiteral("variantName"), line.item.variantName);
    }
    out.insert(QStringLiteral("unitPrice"), line.unitPrice);
    out.insert(QStringLiteral("quantity"), line.quantity);
    if (line.group) out.insert(QStringLiteral("groupLabel"), *line.group);
    // Stems are listed only for a bouquet whose parts were edited. Quantities 3, 0 and 2 give two
    // entries; if all are 0, an empty array is still sent.
    if (line.isBouquet() && line.parts && !line.parts->isEmpty() && line.partsEdited()) {
        QJsonArray stems;
        for (const BouquetPart& part : *line.parts)
            if (part.quantity > 0)
                stems.append(QJsonObject{{QStringLiteral("variantId"), part.variantId},
                                         {QStringLiteral("quantity"), part.quantity}});
        out.insert(QStringLiteral("composition"), stems);
    }
    return out;
}

QJsonObject orderPayload(const Cart& cart, const OrderFields& fields) {
    QJsonObject body{{QStringLiteral("locationId"), fields.locationId},
                     {QStringLiteral("channel"), "manual"}};
    if (const std::optional<QJsonObject>& customer = cart.customer()) {
        const QString id = idText(customer->value(QStringLiteral("id")));
        // A customer made at the till and not sent yet is unknown to the service.
        if (!id.isEmpty() && customer->value(QStringLiteral("_local")) != QJsonValue(true))
            body.insert(QStringLiteral("customerId"), id);
    }
    _putOrderText(body, "customerName", fields.customerName);
    _putOrderText(body, "customerPhone", fields.customerPhone);
    _putOrderText(body, "deliveryAddress", fields.address);
    // The day is taken as midnight in local time, the QDateTime default, before isoUtc formats it.
    if (fields.date && fields.date->isValid())
        body.insert(QStringLiteral("deliveryDate"), isoUtc(QDateTime(*fields.date, QTime(0, 0))));
    _putOrderText(body, "deliveryTimeSlot", fields.timeSlot);
    _putOrderText(body, "recipientName", fields.recipientName);
    _putOrderText(body, "recipientPhone", fields.recipientPhone);
    _putOrderText(body, "cardText", fields.cardText);
    _putOrderText(body, "notes", fields.notes);
    _putOrderChoice(body, "courierId", fields.courierId);
    _putOrderChoice(body, "source", fields.source);
    if (cart.discount() > 0) body.insert(QStringLiteral("discount"), cart.discount());
    // Tested for presence, not size: a custom total of 0 is sent, while a discount of 0 is left
    // out.
    if (const std::optional<double> custom = cart.submittedCustomTotal())
        body.insert(QStringLiteral("customTotal"), *custom);
    if (!cart.groupPrices().isEmpty())
        body.insert(QStringLiteral("groupPrices"), cart.groupPrices().toJson());
    QJsonArray items;
    for (const CartLinePtr& line : cart.lines())
        items.append(orderLine(*line));
    // Written even for a cart without lines, as an empty array.
    body.insert(QStringLiteral("items"), items);
    if (!fields.payments.isEmpty()) body.insert(QStringLiteral("payments"), fields.payments);
    return body;
}

} // namespace kestrova
