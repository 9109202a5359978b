/*
 * Works out what the order views show from the raw JSON order on each call, without keeping a
 * copy. The status pill is built from the label and the tone, and the amount left to pay from the
 * sum of payments, which asks orderPaymentCounts about each one. A missing text gives an empty
 * text and a missing payments list sums to 0, so an incomplete order can still be shown.
 */
#include "orders/OrderRecord.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Tr.h"
#include "orders/OrderColors.h"
#include "shell/kit/Pill.h"

#include <QJsonArray>

#include <algorithm>

namespace kestrova {

namespace {

QString _orderTwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The text of a value the service may send as a text, a number or a flag.
QString _orderValueText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return idText(v);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, missing and nested values give an empty text, which the callers take as no value.
    return {};
}

} // namespace

QString orderStatusLabel(const QString& status) {
    return kestrova::tr(QStringLiteral("order_status_") + status);
}

Tone orderStatusTone(const QString& status) {
    if (status == u"pending") return Tone::info;
    if (status == u"confirmed" || status == u"in_delivery") return Tone::warning;
    if (status == u"delivered") return Tone::success;
    if (status == u"cancelled") return Tone::danger;
    return Tone::neutral;
}

Pill* orderStatusPill(const QString& status, QWidget* parent) {
    return new Pill(orderStatusLabel(status), orderStatusTone(status), 0, parent);
}

bool orderActive(const QString& status) {
    return status == u"pending" || status == u"confirmed" || status == u"in_delivery";
}

// Its first three entries are the statuses orderActive accepts, so a change to either list has to
// be checked against the other.
const QStringList& kanbanStatuses() {
    static const QStringList statuses{QStringLiteral("pending"), QStringLiteral("confirmed"),
                                      QStringLiteral("in_delivery"), QStringLiteral("delivered"),
                                      QStringLiteral("cancelled")};
    return statuses;
}

QString orderWhen(const QJsonObject& order) {
    const std::optional<QDateTime> due = parseDate(order.value(QStringLiteral("deliveryDate")));
    if (!due) return {};
    // The day must be read after this conversion, as the order form sends local midnight in UTC:
    // at UTC+5, 5 March travels as 4 March 19:00 and would otherwise show as 04.03.
    const QDateTime local = due->toLocalTime();
    QString out =
        _orderTwoDigits(local.date().day()) + QLatin1Char('.') + _orderTwoDigits(local.date().month());
    const QString slot = _orderValueText(order.value(QStringLiteral("deliveryTimeSlot"))).trimmed();
    QString second;
    // A slot of spaces only is empty after trimming and gives way to the clock time.
    if (!slot.isEmpty())
        second = slot;
    else if (local.time().hour() != 0 || local.time().minute() != 0)
        second =
            _orderTwoDigits(local.time().hour()) + QLatin1Char(':') + _orderTwoDigits(local.time().minute());
    if (!second.isEmpty()) out += QStringLiteral(" \u00B7 ") + second;
    return out;
}

QString orderCustomer(const QJsonObject& order) {
    // Starts out null, so a "customer" that is not an object also leads to "customerName".
    QJsonValue name;
    const QJsonValue customer = order.value(QStringLiteral("customer"));
    if (customer.isObject()) name = customer.toObject().value(QStringLiteral("name"));
    if (name.isUndefined() || name.isNull()) name = order.value(QStringLiteral("customerName"));
    return _orderValueText(name).trimmed();
}

// Works by exclusion: a payment with a missing or unknown status counts.
bool orderPaymentCounts(const QJsonObject& payment) {
    const QString status = payment.value(QStringLiteral("status")).toString();
    return status != u"refunded" && status != u"failed";
}

double orderListPaid(const QJsonObject& order) {
    double sum = 0;
    for (const QJsonValue& v : order.value(QStringLiteral("payments")).toArray()) {
        const QJsonObject payment = v.toObject();
        if (orderPaymentCounts(payment)) sum += asNum(payment.value(QStringLiteral("amount")));
    }
    return sum;
}

// The inner minimum keeps negative payments from raising the debt above the total, and the outer
// maximum keeps an overpayment from going below 0. With a total of 100, 30 paid leaves 70, 120
// paid leaves 0, and -10 paid leaves 100, not 110.
double orderLeftToPay(const QJsonObject& order) {
    if (order.value(QStringLiteral("paymentStatus")).toString() == u"paid") return 0;
    const double total = asNum(order.value(QStringLiteral("total")));
    // Not std::clamp: a total below 0 would give it an empty range.
    return std::max(0.0, std::min(total - orderListPaid(order), total));
}

OrderPaymentLook orderPaymentLook(const QString& paymentStatus) {
    const OrderColors& c = orderColors();
    if (paymentStatus == u"paid")
        return {QStringLiteral("pay_status_paid"), c.paid, QStringLiteral("orders_paid"), c.paid};
    if (paymentStatus == u"partial")
        return {QStringLiteral("pay_status_partial"), c.partial, QStringLiteral("orders_advance"), c.partial};
    return {QStringLiteral("pay_status_unpaid"), c.partial, QStringLiteral("orders_unpaid"), c.unpaidBadge};
}

} // namespace kestrova
