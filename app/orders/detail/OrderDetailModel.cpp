/*
 * Turns the JSON of an order, its payments, items and history events into lists, texts and links a
 * screen can show. The readers keep no state, and a missing or mistyped field reads as Qt's empty
 * default rather than raising an error. The one shared state is the slot of bouquet view
 * factories, which registering swaps and the getter exposes by reference.
 */
#include "orders/detail/OrderDetailModel.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Tr.h"
#include "orders/OrderRecord.h"

namespace kestrova {

namespace {

// Being local to the function, the slot is built on first use, so a registration that runs during
// another file's static initialisation still finds it ready.
OrderBouquetViews& _orderBouquetViewSlot() {
    static OrderBouquetViews views;
    return views;
}

} // namespace

QList<QJsonObject> orderCountedPayments(const QJsonObject& order) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : order.value(QStringLiteral("payments")).toArray())
        if (v.isObject() && orderPaymentCounts(v.toObject())) out.append(v.toObject());
    return out;
}

QList<QJsonObject> orderPayments(const QJsonObject& order) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : order.value(QStringLiteral("payments")).toArray())
        if (v.isObject()) out.append(v.toObject());
    return out;
}

QString orderPaymentMark(const QJsonObject& payment) {
    const QString status = payment.value(QStringLiteral("status")).toString();
    if (status == u"failed") return kestrova::tr("order_payment_failed");
    if (status == u"refunded") return kestrova::tr("order_payment_refunded");
    return {};
}

double orderDetailDue(const QJsonObject& order) {
    return orderLeftToPay(order);
}

QString orderEventText(const QJsonObject& event) {
    const QString type = event.value(QStringLiteral("eventType")).toString();
    QString text;
    if (type == u"status_changed") {
        const QJsonValue from = event.value(QStringLiteral("fromStatus"));
        // A missing, null or empty old status leaves only the new label.
        if (from.isString() && !from.toString().isEmpty())
            text = orderStatusLabel(from.toString()) + QStringLiteral(" \u2192 ");
        text += orderStatusLabel(event.value(QStringLiteral("toStatus")).toString());
    } else if (type == u"created") {
        text = kestrova::tr("event_created");
    } else if (type == u"note_added") {
        text = kestrova::tr("event_note");
    } else {
        // The copy is needed because replace() edits in place: "courier_changed" becomes "courier
        // changed".
        text = QString(type).replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    const QJsonValue note = event.value(QStringLiteral("note"));
    const QString trimmed = (note.isString() ? note.toString() : idText(note)).trimmed();
    if (!trimmed.isEmpty()) text += QLatin1Char('\n') + trimmed;
    return text;
}

QString orderPhoneLink(const QString& phone) {
    const QString t = phone.trimmed();
    QString digits;
    // Only ASCII digits pass, so spaces, brackets and a later plus sign drop out: "+49 (30) 12-34"
    // ends as "tel:+49301234".
    for (const QChar ch : t)
        if (ch >= u'0' && ch <= u'9') digits += ch;
    if (digits.isEmpty()) return {};
    return QStringLiteral("tel:") + (t.startsWith(u'+') ? QStringLiteral("+") : QString()) + digits;
}

std::optional<OrderRecipeSource> orderRecipeSource(const QJsonObject& item) {
    const QJsonValue composition = item.value(QStringLiteral("composition"));
    const QJsonValue product = item.value(QStringLiteral("product"));
    if (product.isObject()) {
        const QJsonObject p = product.toObject();
        const QString id = idText(p.value(QStringLiteral("id")));
        if (p.value(QStringLiteral("productType")).toString() == u"composite" && !id.isEmpty())
            return OrderRecipeSource{id, {}, composition};
    }
    const QString listing = idText(item.value(QStringLiteral("bouquetListingId")));
    // A product object that is not composite, or has no id, ends in nullopt even when the line
    // also carries a listing id.
    if (!listing.isEmpty() && (product.isUndefined() || product.isNull()))
        return OrderRecipeSource{{}, listing, composition};
    return std::nullopt;
}

const OrderBouquetViews& orderBouquetViews() {
    return _orderBouquetViewSlot();
}

OrderBouquetViews registerOrderBouquetViews(OrderBouquetViews views) {
    // Moving out leaves the slot's functions unspecified until the next line refills them.
    // References handed out earlier by orderBouquetViews() then see the new views.
    OrderBouquetViews before = std::move(_orderBouquetViewSlot());
    _orderBouquetViewSlot() = std::move(views);
    return before;
}

} // namespace kestrova
