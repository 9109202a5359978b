#pragma once

// The sale as the service sends it (a JSON map, never a class of our own) and the helpers every
// sales view shares: the status label, tone and pill, the one word for how a sale was paid, the
// sale's time, whether it belongs to the returned group, what its returns gave back and the
// buyer's name.
//
// Money and quantities are read with asNum, ids and numbers shown to people as text (17 and "17"
// are the same id); an absent or null list reads as empty, an absent or null object as empty.

#include "shell/kit/Tone.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

class QWidget;

namespace kestrova {

class Pill;

// The translation key of a sale status: "completed" and "delivered" are one, so are "canceled" and
// "cancelled"; any other value, the empty text of an absent status included, is "home_st_pending".
QString saleStatusKey(const QString& status);
Tone saleStatusTone(const QString& status);
// A pill with the status's label and tone, no icon.
Pill* saleStatusPill(const QString& status, QWidget* parent = nullptr);
// The status of a sale record as text (empty when absent).
QString saleStatusOf(const QJsonObject& sale);

// Empty without payments; "pm_mixed" for more than one, whatever the methods; for one, "pm_cash",
// "pm_card" or "pm_transfer" by its method's type, else the method's own name (empty without one).
QString salePaymentLabel(const QJsonObject& sale);

// "closedAt" when it is given, else "createdAt", parsed; none when the chosen text does not parse
// (each reader decides what stands in for it).
std::optional<QDateTime> saleTime(const QJsonObject& sale);

// Status "returned" or "partial_return": the sales list's returns filter.
bool inReturnedGroup(const QJsonObject& sale);

// The sum of the returns' "total": what the sale has given back so far.
double returnedTotal(const QJsonObject& sale);

// "customer"."name" when the sale has a customer with a name, else "customerName"; empty when
// there is none.
QString saleCustomerName(const QJsonObject& sale);

// The sale's "items", "payments" or "returns" as objects (entries that are not objects are left
// out; an absent or null list is empty).
QList<QJsonObject> saleList(const QJsonObject& sale, const QString& key);

} // namespace kestrova
