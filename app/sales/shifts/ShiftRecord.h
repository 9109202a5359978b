#pragma once

// The cash shift as the service sends it (a JSON map read by key) and what every shift view reads
// of it. Money and counts come as numbers or numeric texts and are read with asNum.
//
// The detail answer (GET /shifts/{id}) may carry the totals under a second name: "cashSalesTotal",
// "expensesTotal" and "supplierPaymentsTotal"; readers of the detail take those first. The entry
// lists ("orders", "expenseEntries", "supplierPaymentEntries") come with the detail only.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

// "status" is "open"; any other value, an absent one included, is a closed shift.
bool shiftOpen(const QJsonObject& shift);

// The counted minus the expected cash, only when both are present and not null.
std::optional<double> shiftDifference(const QJsonObject& shift);

// The amount under `detailKey` when it is present and not null, else under `plainKey`; none when
// neither is.
std::optional<double> shiftMoney(const QJsonObject& shift, const QString& detailKey, const QString& plainKey);

// "ordersCount" when present, else the number of elements of "orders" (0 without either).
qint64 shiftOrdersCount(const QJsonObject& shift);

// The "name" of the person object under `key` ("openedBy", "closedBy"); none when it is not an
// object.
std::optional<QString> shiftPerson(const QJsonObject& shift, const QString& key);

// The entries of one of the lists, objects only.
QList<QJsonObject> shiftEntries(const QJsonObject& shift, const QString& key);

// The amount of `key` with asNum; 0 when it is missing.
double shiftNum(const QJsonObject& shift, const QString& key);

// The colours of the shift views' status and difference texts, the theme's tokens of the same
// hue: open is #388E3C (the list's open mark and a surplus there, an exact count), over is
// #EF6C00 (the shift screen's surplus), under is #D32F2F (a shortfall, the amounts taken out).
struct ShiftColors {
    QColor open;
    QColor over;
    QColor under;
};
const ShiftColors& shiftColors();

} // namespace kestrova
