#pragma once

// The purchase order as every purchasing view reads it. The order stays the service's JSON; these
// helpers are the one place that says how its keys are read: the five statuses with their labels,
// tones, colours and actions, the day of a time stamp, the name of a line, the currency, whether
// the order is foreign and its totals.

#include "shell/kit/Tone.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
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
// or date and time (with a zone converted into the local day, without one taken as local time; a
// midnight of its own zone is the day it carries); empty for null or a text that does not parse.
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
// An amount rounded to the decimals of the currency's record (halves away from zero); to whole
// units without a record.
double poRoundIn(double amount, const QString& currency);
// For a foreign order the grand total in the shop's currency (times the rate, rounded to that
// currency's decimals: whole units of the sum, halves away from zero); nothing otherwise.
std::optional<double> poConvertedTotal(const QJsonObject& order, const QString& base);

// A creation queued offline, as a list answer lays it over the service's rows: the create body
// with "_queued" and the "local-" id of the row it makes.
bool poIsQueued(const QJsonObject& order);
// A row that a queued write stands for or acts on (a creation, a receiving, a cancellation...).
bool poShowsQueued(const QJsonObject& order);
// Whether the write queue of the shop signed in still holds the creation of that row or a write
// about it.
bool poStillQueued(const QJsonObject& order);
// The label and tone of a list row's pill: a row that a queued write stands for or acts on waits
// to be sent, any other row shows its status.
QString poRowStatusLabel(const QJsonObject& order);
Tone poRowStatusTone(const QJsonObject& order);
// A row of a list as its views read it: a queued creation is given from its body what the
// service would answer for it: the supplier ({"id", "name"}, the name from `supplierNames` by
// "supplierId"), "unitsCount" (the lines' quantities), "total" (their quantities times their
// costs) and "extraCostsTotal", and each line its "total" and, for a catalog line, its "variant"
// names from the till's items; any other row stays as it is.
QJsonObject poListRow(const QJsonObject& order, const QHash<QString, QString>& supplierNames = {});

// Amounts are shown with the decimals of their currency's record (formatMoneyPrecise): `redraw`
// runs whenever the records change, as long as `context` lives, and a load of them starts now.
void poFollowCurrencies(QObject* context, std::function<void()> redraw);

} // namespace kestrova
