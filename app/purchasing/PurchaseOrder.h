#pragma once

// The purchase order as every purchasing view reads it. The order stays the service's JSON; these
// helpers are the one place that says how its keys are read: the five statuses with their labels,
// tones, colours and actions, the day of a time stamp, the name of a line, the currency, whether
// the order is foreign and its totals.

#include "shell/kit/Tone.h"

#include <QColor>
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// The statuses in the order every status filter lists them. A cancelled order is "canceled", with
// one l; purchase orders are compared with that spelling only.
const QStringList& poStatuses();

// tr("po_" + status): a value outside the five shows its composed key.
QString poStatusLabel(const QString& status);
// The tone of the status's pill in the lists; neutral for any other value.
Tone poStatusTone(const QString& status);
// The colour of the status label at the head of the document page; grey for "draft", "sent" and
// any other value.
QColor poStatusColor(const QString& status);

// What the document page offers for a status.
enum class PoAction { receive, cancel, remove, unpost };
// The button key of an action ("receive_goods", "cancel_po", "delete", "unpost").
QString poActionKey(PoAction action);
// The actions of a status, in this order: receive, cancel, remove; unpost for "received"; none for
// "canceled" and any other value.
QList<PoAction> poActions(const QString& status);

// The local calendar day of a time stamp as dd.MM.yyyy: the value as text, read as an ISO-8601 date
// or date and time (with a zone converted into the local day, without one taken as local time);
// empty for null or a text that does not parse.
QString poDay(const QJsonValue& value);
// A day as dd.MM.yyyy, the way the purchasing pages write every day.
QString poDayText(const QDate& day);

// The name of an order line: the variant's product name, then ", " and the variant's name when it
// has one; for a line without a variant its "newProductName".
QString poLineName(const QJsonObject& line);

// The order's currency: its "currency", or the shop's (`base`) when it has none.
QString poCurrency(const QJsonObject& order, const QString& base);
// The order is in a currency other than the shop's and its "exchangeRate" reads above 0.
bool poIsForeign(const QJsonObject& order, const QString& base);
// "total" plus "extraCostsTotal", in the order's currency.
double poGrandTotal(const QJsonObject& order);
// For a foreign order the grand total in the shop's currency (times the rate, rounded to a whole
// unit, halves away from zero); nothing otherwise.
std::optional<double> poConvertedTotal(const QJsonObject& order, const QString& base);

} // namespace kestrova
