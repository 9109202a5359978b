#pragma once

// The order as the service sends it (a JSON map, never a class of our own) and the small helpers
// every order view shares: the status label, tone and pill, whether an order can still change,
// the board's columns, the short due text, the customer's name, what lists count as paid, and the
// looks of the payment states.
//
// Order statuses: "pending", "confirmed", "in_delivery" (active), "delivered", "cancelled"; the
// service may send others, which are labelled the same way, take the neutral tone, are not
// active and have no board column.

#include "shell/kit/Tone.h"

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace kestrova {

class Pill;

// tr("order_status_" + status).
QString orderStatusLabel(const QString& status);
Tone orderStatusTone(const QString& status);
// A pill with the status's label and tone, no icon.
Pill* orderStatusPill(const QString& status, QWidget* parent = nullptr);
// The order can still be edited, handed to a courier, completed or cancelled.
bool orderActive(const QString& status);
// The statuses of the board's five columns, in column order.
const QStringList& kanbanStatuses();

// The local day and month ("05.03"), then " · " and the trimmed time slot, or else the local time
// when it is not midnight; empty when "deliveryDate" does not parse.
QString orderWhen(const QJsonObject& order);
// "customer"."name", else "customerName" (an empty name in "customer" does not fall back),
// as text and trimmed; empty when there is none.
QString orderCustomer(const QJsonObject& order);

// Whether a payment counts towards what lists show as paid: refunded and failed ones do not.
bool orderPaymentCounts(const QJsonObject& payment);
// The sum of the counted payments' amounts.
double orderListPaid(const QJsonObject& order);
// What lists show as left to pay: nothing for a "paid" order, else the total less the counted
// payments, kept between 0 and the total (0 when the total is not above 0).
double orderLeftToPay(const QJsonObject& order);

// How a payment status ("paid", "partial", anything else unpaid) is shown: the order detail's
// label key and text colour, and the board's badge key and colour.
struct OrderPaymentLook {
    QString labelKey;
    QColor labelColor;
    QString badgeKey;
    QColor badgeColor;
};
OrderPaymentLook orderPaymentLook(const QString& paymentStatus);

} // namespace kestrova
